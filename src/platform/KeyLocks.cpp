// Lock-key state: the X server's named keyboard indicators ("Caps Lock", "Num Lock",
// "Scroll Lock") through the display Qt already holds, when Qt runs on X11.
#include "platform/KeyLocks.h"

#include <QGuiApplication>

#if defined(ZAR_HAVE_X11)
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace {

std::function<LockKeyState()>& installedSource()
{
    static std::function<LockKeyState()> source;
    return source;
}

#if defined(ZAR_HAVE_X11) && QT_CONFIG(xcb)
LockKeyState fromX11()
{
    LockKeyState s;
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* dpy = app ? app->display() : nullptr;
    if (!dpy)
        return s;
    int major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbLibraryVersion(&major, &minor))
        return s;
    // The indicators are looked up by name: their numbers differ between keymaps.
    auto lit = [dpy](const char* name, bool& on) {
        const Atom atom = XInternAtom(dpy, name, False);
        Bool state = False;
        if (atom == None || !XkbGetNamedIndicator(dpy, atom, nullptr, &state, nullptr, nullptr))
            return false;
        on = state != False;
        return true;
    };
    const bool caps = lit("Caps Lock", s.caps);
    const bool num = lit("Num Lock", s.num);
    const bool scroll = lit("Scroll Lock", s.scroll);
    s.known = caps || num || scroll;
    return s;
}
#else
LockKeyState fromX11() { return {}; }
#endif

}  // namespace

LockKeyState lockKeyState()
{
    if (installedSource())
        return installedSource()();
    return fromX11();
}

void setLockKeySource(std::function<LockKeyState()> source)
{
    installedSource() = std::move(source);
}
