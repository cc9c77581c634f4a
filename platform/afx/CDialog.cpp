#include "CDialog.h"

#include <cstddef>
#include <span>

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate)
    , m_pParentWnd(pParentWnd)
{ }

namespace {

// Whether an extended template leaves its dialog at 0, 0 without DS_CENTER: the style's low word and
// then x and y follow its version, signature, help id and extended style. Any other template is taken
// as placed.
bool placedAtOrigin(std::span<const std::byte> data)
{
    auto word = [&](std::size_t at) {
        return std::to_integer<unsigned>(data[at]) | (std::to_integer<unsigned>(data[at + 1]) << 8);
    };
    return data.size() >= 22 && word(0) == 1 && word(2) == 0xFFFF && !(word(12) & DS_CENTER) && word(18) == 0
        && word(20) == 0;
}

} // namespace

INT_PTR CDialog::DialogProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    // The dialog's object arrives with its first message and is attached to the window from then on.
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    dialog->SubclassWindow(hwnd);
    RECT before;
    ::GetWindowRect(hwnd, &before);
    BOOL result = dialog->OnInitDialog();
    // A dialog that its template leaves at 0, 0, and that its start-up neither moved nor showed, is
    // centred over its owner.
    RECT after;
    ::GetWindowRect(hwnd, &after);
    bool moved = after.left != before.left || after.top != before.top;
    if (dialog->m_centreOverOwner && !moved && !::IsWindowVisible(hwnd))
        dialog->CenterWindow();
    return result;
}

INT_PTR CDialog::DoModal()
{
    // The template is the program's resource, found, loaded and locked as the platform keeps them.
    HINSTANCE instance = AfxGetInstanceHandle();
    HRSRC resource = ::FindResourceW(instance, MAKEINTRESOURCEW(m_nIDHelp), RT_DIALOG);
    HGLOBAL loaded = resource ? ::LoadResource(instance, resource) : nullptr;
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    if (!data)
        return -1;
    m_centreOverOwner
        = placedAtOrigin({static_cast<const std::byte*>(data), ::SizeofResource(instance, resource)});
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND owner = parent ? parent->m_hWnd : nullptr;
    INT_PTR result = ::DialogBoxIndirectParamW(instance, static_cast<LPCDLGTEMPLATEW>(data), owner,
        &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    if (m_hWnd)
        Detach();
    return result;
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult)
{
    ::EndDialog(m_hWnd, nResult);
}
