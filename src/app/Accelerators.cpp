// Accelerator tables, the shortcut-text parser and the translation between Qt's keys
// and the virtual-key codes the entries carry.
#include "app/Accelerators.h"

#include "view/VirtualKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>

namespace {

// Virtual-key codes of the numeric keypad: digits 0-9 at 96-105, then * + (separator)
// - . / at 106-111.
constexpr WORD kNumpad0 = 96;
constexpr WORD kMultiply = 106;
constexpr WORD kAdd = 107;
constexpr WORD kSubtract = 109;
constexpr WORD kDecimal = 110;
constexpr WORD kDivide = 111;

constexpr BYTE kModifierMask = FSHIFT | FCONTROL | FALT;

// The keypad's operator keys and their codes.
constexpr std::pair<int, WORD> kKeypadSigns[] = {
    {Qt::Key_Asterisk, kMultiply}, {Qt::Key_Plus, kAdd},     {Qt::Key_Minus, kSubtract},
    {Qt::Key_Period, kDecimal},    {Qt::Key_Comma, kDecimal}, {Qt::Key_Slash, kDivide},
};

// The keys off the keypad whose codes an entry may carry besides letters, digits and
// function keys.
constexpr int kOtherKeys[] = {
    Qt::Key_Backspace, Qt::Key_Tab,    Qt::Key_Return, Qt::Key_Pause,    Qt::Key_Escape, Qt::Key_Space,
    Qt::Key_PageUp,    Qt::Key_PageDown, Qt::Key_End,  Qt::Key_Home,     Qt::Key_Left,   Qt::Key_Up,
    Qt::Key_Right,     Qt::Key_Down,   Qt::Key_Insert, Qt::Key_Delete,
};

// The Qt key of a virtual-key code off the keypad; 0 when there is none.
int qtKeyOf(WORD vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return int(vk);
    if (vk >= VK_F1 && vk < VK_F1 + 24)
        return Qt::Key_F1 + int(vk - VK_F1);
    for (int k : kOtherKeys)
        if (virtualKeyFromQt(k) == vk)
            return k;
    return 0;
}

}  // namespace

HACCEL CreateAcceleratorTable(const ACCEL* entries, int n)
{
    if (n <= 0 || !entries)
        return nullptr;
    auto* t = new CAcceleratorTable;
    t->entries.assign(entries, entries + n);
    return t;
}

int CopyAcceleratorTable(HACCEL table, ACCEL* dest, int n)
{
    if (!table)
        return 0;
    const int count = int(table->entries.size());
    if (!dest)
        return count;
    const int copied = std::clamp(n, 0, count);
    std::copy_n(table->entries.begin(), copied, dest);
    return copied;
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    delete table;
    return TRUE;
}

std::optional<ACCEL> parseAccelerator(UINT id, const CString& text)
{
    // Walk the text once: at each "+" the segment collected so far becomes the one
    // before the sign; every other character extends the segment after it.
    CString before, after;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c == '+') {
            before = after;
            after = CString();
        } else {
            after += c;
        }
    }
    ACCEL a;
    if (before == "Ctrl")
        a.fVirt = FVIRTKEY | FCONTROL;
    else if (before == "Alt")
        a.fVirt = FVIRTKEY | FALT;
    else if (before == "Shift")
        a.fVirt = FVIRTKEY | FSHIFT;
    else if (before.IsEmpty())
        a.fVirt = FVIRTKEY;
    else
        return std::nullopt;
    if (after.IsEmpty())
        return std::nullopt;
    // The character is widened as a signed byte: a byte above 127 gives a code no key
    // produces, so such an entry never matches.
    a.key = WORD(int16_t(static_cast<signed char>(after[0])));
    a.cmd = WORD(id & 0xFFFF);
    return a;
}

WORD findAccelerator(HACCEL table, BYTE modifiers, WORD key)
{
    if (!table)
        return 0;
    for (const ACCEL& a : table->entries)
        if (a.key == key && (a.fVirt & kModifierMask) == (modifiers & kModifierMask))
            return a.cmd;
    return 0;
}

bool acceleratorKeyOf(const QKeyEvent& e, BYTE& modifiers, WORD& key)
{
    const Qt::KeyboardModifiers m = e.modifiers();
    modifiers = BYTE((m & Qt::ShiftModifier ? FSHIFT : 0) | (m & Qt::ControlModifier ? FCONTROL : 0) |
                     (m & Qt::AltModifier ? FALT : 0));
    if (m & Qt::KeypadModifier) {
        if (e.key() >= Qt::Key_0 && e.key() <= Qt::Key_9) {
            key = WORD(kNumpad0 + (e.key() - Qt::Key_0));
            return true;
        }
        for (const auto& [qt, vk] : kKeypadSigns)
            if (e.key() == qt) {
                key = vk;
                return true;
            }
    }
    key = WORD(virtualKeyFromQt(e.key()));
    return key != 0;
}

QKeySequence keySequenceOf(const ACCEL& a)
{
    int modifiers = 0;
    if (a.fVirt & FSHIFT)
        modifiers |= Qt::ShiftModifier;
    if (a.fVirt & FCONTROL)
        modifiers |= Qt::ControlModifier;
    if (a.fVirt & FALT)
        modifiers |= Qt::AltModifier;
    int qt = qtKeyOf(a.key);
    if (!qt && a.key >= kNumpad0 && a.key < kNumpad0 + 10)
        qt = (Qt::Key_0 + (a.key - kNumpad0)) | Qt::KeypadModifier;
    for (const auto& [sign, vk] : kKeypadSigns)
        if (!qt && a.key == vk)
            qt = sign | Qt::KeypadModifier;
    return qt ? QKeySequence(qt | modifiers) : QKeySequence();
}
