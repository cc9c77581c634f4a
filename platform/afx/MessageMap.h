/*
 * The adapters below unpack a message's WPARAM and LPARAM into the typed parameters of one member
 * function. The macros build one static array per class, ended by an empty entry, and link it to
 * its base's table through pfnGetBaseMap, so the chain leads from a class up through its bases.
 * DECLARE_MESSAGE_MAP goes in the class; BEGIN_MESSAGE_MAP, the ON_ entries and END_MESSAGE_MAP go
 * in one source file in that order, since BEGIN opens the function and array that END closes.
 */
#pragma once

// Message tables. Each entry binds a message (or a command id) to a member function; the binding is
// made by a template that checks the member's signature, so no entry casts through a generic pointer.

#include "AfxDefs.h"
#include "Geometry.h"

#include <type_traits>

class CCmdTarget;
class CCmdUI;

// Notification codes for command routing: menus, accelerators and button clicks are commands;
// any other code a control sends is routed as itself.
inline constexpr UINT CN_COMMAND = 0;
// The cast of -1 gives the largest UINT, kept apart from CN_COMMAND's 0 and from a control's usual
// small codes.
inline constexpr UINT CN_UPDATE_COMMAND_UI = static_cast<UINT>(-1);

// Calls one handler: the target, the message's parameters and, for update rules, the CCmdUI.
using AfxHandler = LRESULT (*)(CCmdTarget& target, WPARAM wParam, LPARAM lParam, CCmdUI* cmdUI);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // WM_COMMAND for commands and update rules
    UINT nCode; // CN_COMMAND, CN_UPDATE_COMMAND_UI or a control's notification code
    UINT nID; // the command id, 0 for window messages
    // Null only in the closing entry that END_MESSAGE_MAP adds.
    AfxHandler pfn;
};

struct AFX_MSGMAP {
    // A function, not the base's table itself: the base's static GetThisMessageMap builds its
    // table on first call and returns it.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

namespace afx {

// Checked at compile time from each adapter, so an entry whose member cannot be called on T& with
// these arguments fails the build where its macro is expanded.
template <typename T, auto F, typename... Args> constexpr void checkSignature()
{
    static_assert(
        std::is_member_function_pointer_v<decltype(F)>, "a message-map entry needs a member function");
    static_assert(std::is_invocable_v<decltype(F), T&, Args...>,
        "the handler does not take the parameters of its message");
}

// Ignores all parameters and returns 0: used for commands, control notifications, paint, close and
// destroy.
template <typename T, auto F> LRESULT voidHandler(CCmdTarget& target, WPARAM, LPARAM, CCmdUI*)
{
    checkSignature<T, F>();
    static_assert(
        std::is_same_v<std::invoke_result_t<decltype(F), T&>, void>, "the handler must return void");
    (static_cast<T&>(target).*F)();
    return 0;
}

template <typename T, auto F> LRESULT createHandler(CCmdTarget& target, WPARAM, LPARAM lParam, CCmdUI*)
{
    checkSignature<T, F, LPCREATESTRUCT>();
    static_assert(
        std::is_same_v<std::invoke_result_t<decltype(F), T&, LPCREATESTRUCT>, int>, "OnCreate returns int");
    // WM_CREATE's lParam carries the CREATESTRUCT pointer; OnCreate's int becomes the message's
    // result.
    return (static_cast<T&>(target).*F)(reinterpret_cast<LPCREATESTRUCT>(lParam));
}

template <typename T, auto F> LRESULT keyHandler(CCmdTarget& target, WPARAM wParam, LPARAM lParam, CCmdUI*)
{
    checkSignature<T, F, UINT, UINT, UINT>();
    // Repeat count in the low 16 bits, flags in the high 16, shifted as unsigned: lParam
    // 0xC01E0001 gives nRepCnt 1 and nFlags 0xC01E.
    auto flags = static_cast<UINT>((static_cast<std::uintptr_t>(lParam) >> 16) & 0xFFFF);
    (static_cast<T&>(target).*F)(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF), flags);
    return 0;
}

template <typename T, auto F> LRESULT mouseHandler(CCmdTarget& target, WPARAM wParam, LPARAM lParam, CCmdUI*)
{
    checkSignature<T, F, UINT, CPoint>();
    (static_cast<T&>(target).*F)(
        static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    return 0;
}

// The only adapter that passes the CCmdUI on.
template <typename T, auto F> LRESULT updateHandler(CCmdTarget& target, WPARAM, LPARAM, CCmdUI* cmdUI)
{
    checkSignature<T, F, CCmdUI*>();
    (static_cast<T&>(target).*F)(cmdUI);
    return 0;
}

} // namespace afx

// Leaves the members after it protected; the base must declare GetMessageMap virtual, or override
// does not compile.
#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;

// ThisClass and TheBaseClass are read by the ON_ entries and by END_MESSAGE_MAP; the base's
// GetThisMessageMap must be reachable from the derived class.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                                        \
    {                                                                                                        \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                          \
    {                                                                                                        \
        using ThisClass = theClass;                                                                          \
        using TheBaseClass = baseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                                                    \
    {                                                                                                        \
        0, 0, 0, nullptr                                                                                     \
    }                                                                                                        \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &entries[0]};                    \
    return &messageMap;                                                                                      \
    }

// Code 0 also matches a button's BN_CLICKED.
#define ON_COMMAND(id, memberFxn)                                                                            \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), &afx::voidHandler<ThisClass, memberFxn>},
// A control's notification other than BN_CLICKED (0, which ON_COMMAND takes), keyed by code and id.
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                               \
    {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id),                                      \
        &afx::voidHandler<ThisClass, memberFxn>},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                  \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), &afx::updateHandler<ThisClass, memberFxn>},
// Each binds a fixed member name: a class that does not declare one gets its base's member of that
// name.
#define ON_WM_CREATE() {WM_CREATE, 0, 0, &afx::createHandler<ThisClass, &ThisClass::OnCreate>},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, &afx::voidHandler<ThisClass, &ThisClass::OnPaint>},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, &afx::voidHandler<ThisClass, &ThisClass::OnClose>},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, &afx::voidHandler<ThisClass, &ThisClass::OnDestroy>},
#define ON_WM_KEYDOWN() {WM_KEYDOWN, 0, 0, &afx::keyHandler<ThisClass, &ThisClass::OnKeyDown>},
#define ON_WM_KEYUP() {WM_KEYUP, 0, 0, &afx::keyHandler<ThisClass, &ThisClass::OnKeyUp>},
#define ON_WM_LBUTTONDOWN() {WM_LBUTTONDOWN, 0, 0, &afx::mouseHandler<ThisClass, &ThisClass::OnLButtonDown>},
