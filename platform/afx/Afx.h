#pragma once

// The class library: everything a program of it includes.

#include "AfxDefs.h"
#include "CButton.h"
#include "CCmdTarget.h"
#include "CCmdUI.h"
#include "CDC.h"
#include "CDialog.h"
#include "CFrameWnd.h"
#include "CGdiObject.h"
#include "CMenu.h"
#include "CString.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "Geometry.h"
#include "MessageMap.h"
