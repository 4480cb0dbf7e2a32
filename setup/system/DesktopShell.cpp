#include "setup/system/DesktopShell.h"

#include "setup/platform/ComInitialization.h"
#include "setup/platform/ComPointer.h"
#include "setup/thread/OwnedHandle.h"

#include <windows.h>
#include <exdisp.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <vector>

namespace {

// The shell's two numbers that are no interface's, spelt out: the system's
// GUID library holds them among some 40 KB of others, which a program that
// names one of them would carry whole. Interfaces are named by __uuidof.
const CLSID kShellWindowsClass = {
    0x9ba05972, 0xf6a8, 0x11cf, {0xa4, 0x42, 0x00, 0xa0, 0xc9, 0x0a, 0x8f, 0x39}};
const GUID kTopLevelBrowserService = {
    0x4c96be40, 0x915c, 0x11cf, {0x99, 0xd3, 0x00, 0xaa, 0x00, 0x4a, 0xe8, 0x37}};

// A VARIANT holding a string of the system code page, or nothing when the
// text is empty; freed on destruction.
class TextVariant {
public:
    explicit TextVariant(const std::string& text) {
        VariantInit(&value_);
        if (text.empty())
            return;
        const int length =
            MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        if (length <= 0)
            return;
        std::vector<wchar_t> wide(static_cast<std::size_t>(length));
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            length);
        value_.vt = VT_BSTR;
        value_.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(length));
        if (value_.bstrVal == nullptr)
            value_.vt = VT_EMPTY;
    }
    ~TextVariant() { VariantClear(&value_); }
    TextVariant(const TextVariant&) = delete;
    TextVariant& operator=(const TextVariant&) = delete;

    bool empty() const { return value_.vt == VT_EMPTY; }
    const VARIANT& get() const { return value_; }

private:
    VARIANT value_;
};

// The desktop's shell automation object: the shell window of the desktop, its
// browser and view, the view's background object and the application behind
// it. Null when any step is missing.
bool findDesktopShell(ComPointer<IShellDispatch2>& shell) {
    ComPointer<IShellWindows> windows;
    if (FAILED(CoCreateInstance(kShellWindowsClass, nullptr, CLSCTX_LOCAL_SERVER,
                                __uuidof(IShellWindows), windows.receive())))
        return false;
    VARIANT location;
    VariantInit(&location);
    VARIANT root;
    VariantInit(&root);
    long window = 0;
    ComPointer<IDispatch> desktop;
    if (windows->FindWindowSW(&location, &root, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH,
                              reinterpret_cast<IDispatch**>(desktop.receive())) != S_OK ||
        !desktop)
        return false;
    ComPointer<IServiceProvider> provider;
    if (FAILED(desktop->QueryInterface(__uuidof(IServiceProvider), provider.receive())))
        return false;
    ComPointer<IShellBrowser> browser;
    if (FAILED(provider->QueryService(kTopLevelBrowserService, __uuidof(IShellBrowser),
                                      browser.receive())))
        return false;
    ComPointer<IShellView> view;
    if (FAILED(browser->QueryActiveShellView(reinterpret_cast<IShellView**>(view.receive()))) ||
        !view)
        return false;
    ComPointer<IDispatch> background;
    if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, __uuidof(IDispatch), background.receive())))
        return false;
    ComPointer<IShellFolderViewDual> folderView;
    if (FAILED(background->QueryInterface(__uuidof(IShellFolderViewDual), folderView.receive())))
        return false;
    ComPointer<IDispatch> application;
    if (FAILED(folderView->get_Application(reinterpret_cast<IDispatch**>(application.receive()))) ||
        !application)
        return false;
    return SUCCEEDED(application->QueryInterface(__uuidof(IShellDispatch2), shell.receive())) &&
           shell;
}

} // namespace

bool runsAboveDesktopUser() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    const OwnedHandle owned(token);
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    DWORD size = 0;
    return GetTokenInformation(token, TokenElevationType, &type, sizeof type, &size) &&
           type == TokenElevationTypeFull;
}

bool openThroughDesktopShell(const std::string& file, const std::string& parameters,
                             const std::string& directory) {
    // A thread that runs COM in the other model can still make the calls.
    const ComInitialization com;
    if (FAILED(com.result()) && com.result() != RPC_E_CHANGED_MODE)
        return false;
    ComPointer<IShellDispatch2> shell;
    if (!findDesktopShell(shell))
        return false;
    const TextVariant fileText(file);
    if (fileText.empty())
        return false;
    const TextVariant parameterText(parameters);
    const TextVariant directoryText(directory);
    VARIANT defaultVerb;
    VariantInit(&defaultVerb);
    VARIANT show;
    VariantInit(&show);
    show.vt = VT_I4;
    show.lVal = SW_SHOWNORMAL;
    return SUCCEEDED(shell->ShellExecute(fileText.get().bstrVal, parameterText.get(),
                                         directoryText.get(), defaultVerb, show));
}
