// The Win32 renderer against the control tables: every control's place, size, caption,
// kind and settings, the tab order, the tooltips, the face and the window's frame, at 96,
// 144 and 192 dpi, and after a move to a monitor of another dpi.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gui/win32/Win32Form.h"
#include "main_window/Lintara.h"
#include "options_window/LintaraOptions.h"

namespace {

using lintara::ControlKind;
using lintara::ControlRow;
using lintara::FormTable;
using lintara::ScaleTwips;
using lintara::Win32Form;

struct NoEvents : lintara::FormEvents {
    void Click(int) override {}
    void QueryClose() override {}
};

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = L"";
    ::GetClassNameW(hwnd, name, 64);
    return name;
}

std::string TextOf(HWND hwnd) {
    wchar_t text[512] = L"";
    ::GetWindowTextW(hwnd, text, 512);
    return lintara::Utf8FromWide(text);
}

// A control's rectangle in its container's coordinates.
RECT PlaceOf(HWND hwnd) {
    RECT r;
    ::GetWindowRect(hwnd, &r);
    ::MapWindowPoints(nullptr, ::GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Focus stops by the table: controls that take the focus in tab order, the option
// buttons of a container as one stop at the selected button (the first when none is).
std::vector<int> ExpectedStops(const Win32Form& form, const FormTable& table) {
    std::vector<int> order(table.controls.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[static_cast<std::size_t>(form.TabIndex(static_cast<int>(i)))] = static_cast<int>(i);
    }
    std::vector<int> stops;
    std::vector<int> groupsSeen;
    for (int index : order) {
        const ControlRow& c = table.controls[static_cast<std::size_t>(index)];
        if (!lintara::TakesFocus(c.kind)) continue;
        if (c.kind != ControlKind::OptionButton) {
            stops.push_back(index);
            continue;
        }
        if (std::find(groupsSeen.begin(), groupsSeen.end(), c.container) != groupsSeen.end()) {
            continue;
        }
        groupsSeen.push_back(c.container);
        int stop = -1;
        for (int other : order) {
            const ControlRow& o = table.controls[static_cast<std::size_t>(other)];
            if (o.kind != ControlKind::OptionButton || o.container != c.container) continue;
            if (stop < 0 || form.Checked(other)) stop = other;
            if (form.Checked(other)) break;
        }
        stops.push_back(stop);
    }
    return stops;
}

// The stops IsDialogMessage's Tab goes through, from the first round to the end.
std::vector<int> DialogStops(const Win32Form& form, const FormTable& table) {
    std::vector<int> stops;
    HWND first = ::GetNextDlgTabItem(form.window(), nullptr, FALSE);
    for (HWND at = first; at && stops.size() < 100;) {
        for (std::size_t i = 0; i < table.controls.size(); ++i) {
            if (form.control(static_cast<int>(i)) == at) {
                stops.push_back(static_cast<int>(i));
                break;
            }
        }
        at = ::GetNextDlgTabItem(form.window(), at, FALSE);
        if (at == first) break;
    }
    return stops;
}

// Where an option button or check box reaches over the sibling beside it, it ends where
// that sibling starts (in twips); else its own right edge.
int RightEdge(const FormTable& table, std::size_t index) {
    const ControlRow& a = table.controls[index];
    int right = a.left + a.width;
    if (a.kind != ControlKind::OptionButton && a.kind != ControlKind::CheckBox) return right;
    for (const ControlRow& b : table.controls) {
        if (&b == &a || b.container != a.container || b.kind == ControlKind::Frame) continue;
        if (b.left > a.left && b.left < right && b.top <= a.top &&
            b.top + b.height >= a.top + a.height) {
            right = b.left;
        }
    }
    return right;
}

struct Case {
    const char* window;
    int dpi;
    int fromDpi = 0;  // made at this dpi first, then moved to a monitor of dpi
};

class Win32FormTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&controls);
        const int first = GetParam().fromDpi ? GetParam().fromDpi : GetParam().dpi;
        m_main = std::make_unique<Win32Form>(Lintara::Layout(), m_events, nullptr, first);
        m_options =
            std::make_unique<Win32Form>(LintaraOptions::Layout(), m_events, m_main.get(), first);
        if (GetParam().fromDpi) {
            // What the system sends a window moved to a monitor of another dpi.
            for (Win32Form* form : {m_main.get(), m_options.get()}) {
                RECT suggested;
                ::GetWindowRect(form->window(), &suggested);
                ::SendMessageW(form->window(), WM_DPICHANGED,
                               MAKEWPARAM(GetParam().dpi, GetParam().dpi),
                               reinterpret_cast<LPARAM>(&suggested));
            }
        }
    }
    bool IsMain() const { return std::string(GetParam().window) == "main"; }
    Win32Form& form() { return IsMain() ? *m_main : *m_options; }
    const FormTable& table() { return IsMain() ? Lintara::Layout() : LintaraOptions::Layout(); }
    // Places and sizes all take the one fit factor; exactly the table's where it is 1.
    int Px(int twips) {
        const double fit = form().fitFactor();
        if (fit == 1.0) return ScaleTwips(twips, GetParam().dpi);
        return static_cast<int>(std::lround(twips * GetParam().dpi * fit / 1440.0));
    }

    NoEvents m_events;
    std::unique_ptr<Win32Form> m_main, m_options;
};

TEST_P(Win32FormTest, EveryControlStandsWhereTheTableSays) {
    for (std::size_t i = 0; i < table().controls.size(); ++i) {
        const ControlRow& c = table().controls[i];
        SCOPED_TRACE(c.name);
        HWND hwnd = form().control(static_cast<int>(i));
        ASSERT_TRUE(hwnd);
        HWND container = c.container == lintara::kWindowContainer ? form().window()
                                                                  : form().control(c.container);
        EXPECT_EQ(::GetParent(hwnd), container);
        const RECT r = PlaceOf(hwnd);
        EXPECT_EQ(r.left, Px(c.left));
        EXPECT_EQ(r.top, Px(c.top));
        EXPECT_EQ(r.right - r.left, Px(RightEdge(table(), i) - c.left));
        if (c.kind == ControlKind::ComboBox) {
            // A combo box's window is its closed box (the list drops below it), which the
            // system keeps tall enough for its font: at 144 dpi 2 pixels more.
            EXPECT_NEAR(r.bottom - r.top, Px(c.height), 2);
        } else {
            EXPECT_EQ(r.bottom - r.top, Px(c.height));
        }
        EXPECT_EQ(::GetDlgCtrlID(hwnd), Win32Form::IdOf(static_cast<int>(i)));
    }
}

TEST_P(Win32FormTest, EveryControlHasTheKindCaptionAndSettingsOfTheTable) {
    for (std::size_t i = 0; i < table().controls.size(); ++i) {
        const ControlRow& c = table().controls[i];
        SCOPED_TRACE(c.name);
        HWND hwnd = form().control(static_cast<int>(i));
        const auto style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
        EXPECT_TRUE(style & WS_VISIBLE);
        EXPECT_FALSE(style & WS_DISABLED);
        switch (c.kind) {
            case ControlKind::Frame:
                EXPECT_EQ(ClassOf(hwnd), L"Button");
                EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_GROUPBOX));
                // Tab goes into what it holds.
                EXPECT_TRUE(exStyle & WS_EX_CONTROLPARENT);
                EXPECT_EQ(TextOf(hwnd), c.caption);
                break;
            case ControlKind::Label:
                EXPECT_EQ(ClassOf(hwnd), L"Static");
                EXPECT_EQ(TextOf(hwnd), c.caption);
                break;
            case ControlKind::TextBox: {
                EXPECT_EQ(ClassOf(hwnd), L"Edit");
                EXPECT_FALSE(style & ES_MULTILINE);
                // The password box too shows its text in clear.
                EXPECT_EQ((style & ES_PASSWORD) != 0, c.masked);
                const auto limit = ::SendMessageW(hwnd, EM_GETLIMITTEXT, 0, 0);
                if (c.maxLength > 0) {
                    EXPECT_EQ(limit, c.maxLength);
                } else {
                    EXPECT_GE(limit, 0x7FFFFFFE);
                }
                EXPECT_EQ(TextOf(hwnd), c.caption);
                break;
            }
            case ControlKind::ComboBox:
                EXPECT_EQ(ClassOf(hwnd), L"ComboBox");
                EXPECT_EQ(style & 3, c.editable ? static_cast<DWORD>(CBS_DROPDOWN)
                                                : static_cast<DWORD>(CBS_DROPDOWNLIST));
                EXPECT_EQ(form().Text(static_cast<int>(i)), c.caption);
                EXPECT_EQ(form().ListCount(static_cast<int>(i)), 0);
                break;
            case ControlKind::CheckBox:
                EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_AUTOCHECKBOX));
                EXPECT_TRUE(style & BS_MULTILINE);
                EXPECT_EQ(TextOf(hwnd), c.caption);
                EXPECT_FALSE(form().Checked(static_cast<int>(i)));
                break;
            case ControlKind::OptionButton:
                EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_AUTORADIOBUTTON));
                // Two-line captions where the column is narrow.
                EXPECT_TRUE(style & BS_MULTILINE);
                EXPECT_EQ(TextOf(hwnd), c.caption);
                EXPECT_FALSE(form().Checked(static_cast<int>(i)));
                break;
            case ControlKind::CommandButton:
                EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
                EXPECT_EQ((style & BS_ICON) != 0, c.picture);
                if (c.picture) {
                    EXPECT_EQ(TextOf(hwnd), "");
                    // The icon takes the window's scale as the button does.
                    const auto icon =
                        reinterpret_cast<HICON>(::SendMessageW(hwnd, BM_GETIMAGE, IMAGE_ICON, 0));
                    ICONINFO info{};
                    ASSERT_TRUE(icon && ::GetIconInfo(icon, &info));
                    BITMAP mask{};
                    ::GetObjectW(info.hbmMask, sizeof mask, &mask);
                    for (HBITMAP bitmap : {info.hbmMask, info.hbmColor}) {
                        if (bitmap) ::DeleteObject(bitmap);
                    }
                    EXPECT_NEAR(mask.bmWidth, 32.0 * GetParam().dpi / 96 * form().fitFactor(), 1);
                } else {
                    EXPECT_EQ(TextOf(hwnd), c.caption);
                }
                break;
        }
    }
}

TEST_P(Win32FormTest, ControlsOverAFrameStandAboveIt) {
    for (std::size_t i = 0; i < table().controls.size(); ++i) {
        const ControlRow& c = table().controls[i];
        if (c.container != lintara::kWindowContainer || c.kind == ControlKind::Frame) continue;
        RECT own = PlaceOf(form().control(static_cast<int>(i)));
        for (std::size_t f = 0; f < table().controls.size(); ++f) {
            if (table().controls[f].kind != ControlKind::Frame ||
                table().controls[f].container != lintara::kWindowContainer) {
                continue;
            }
            RECT frame = PlaceOf(form().control(static_cast<int>(f))), overlap;
            if (!::IntersectRect(&overlap, &own, &frame)) continue;
            SCOPED_TRACE(std::string(c.name) + " over " + table().controls[f].name);
            bool above = false;
            for (HWND at = form().control(static_cast<int>(f)); at;
                 at = ::GetWindow(at, GW_HWNDPREV)) {
                above = above || at == form().control(static_cast<int>(i));
            }
            EXPECT_TRUE(above);
        }
    }
}

TEST_P(Win32FormTest, TabGoesThroughTheTableOrder) {
    form().Show();
    EXPECT_EQ(DialogStops(form(), table()), ExpectedStops(form(), table()));
    // A selected option button is its group's stop.
    for (std::size_t i = table().controls.size(); i-- > 0;) {
        if (table().controls[i].kind != ControlKind::OptionButton) continue;
        form().SetChecked(static_cast<int>(i), true);
        break;
    }
    EXPECT_EQ(DialogStops(form(), table()), ExpectedStops(form(), table()));
    // A control of the window moved to the front of the tab order (as the start-up moves
    // the host box) is the first stop.
    int last = -1;
    for (int stop : ExpectedStops(form(), table())) {
        if (table().controls[static_cast<std::size_t>(stop)].container ==
            lintara::kWindowContainer) {
            last = stop;
        }
    }
    ASSERT_GE(last, 0);
    form().SetTabIndex(last, 0);
    const auto stops = DialogStops(form(), table());
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.front(), last);
    EXPECT_EQ(stops, ExpectedStops(form(), table()));
    form().Hide();
}

TEST_P(Win32FormTest, OneTooltipHoldsTheTipsOfTheTableOnceTheWindowShows) {
    // Made with the first showing: before, no tip can show.
    EXPECT_FALSE(form().toolTip());
    form().Show();
    int expected = 0;
    for (std::size_t i = 0; i < table().controls.size(); ++i) {
        const ControlRow& c = table().controls[i];
        if (!*c.toolTip) continue;
        ++expected;
        SCOPED_TRACE(c.name);
        wchar_t text[256] = L"";
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = form().window();
        tool.uId = reinterpret_cast<UINT_PTR>(form().control(static_cast<int>(i)));
        tool.lpszText = text;
        ASSERT_TRUE(form().toolTip());
        ::SendMessageW(form().toolTip(), TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
        EXPECT_EQ(lintara::Utf8FromWide(text), c.toolTip);
    }
    ASSERT_EQ(expected, 1);
    EXPECT_EQ(::SendMessageW(form().toolTip(), TTM_GETTOOLCOUNT, 0, 0), expected);
    // Shown again, the window keeps its one tooltip.
    HWND toolTip = form().toolTip();
    form().Hide();
    form().Show();
    EXPECT_EQ(form().toolTip(), toolTip);
    EXPECT_EQ(::SendMessageW(form().toolTip(), TTM_GETTOOLCOUNT, 0, 0), expected);
    form().Hide();
}

TEST_P(Win32FormTest, TheWindowHasAFixedBorderAndItsTitleBarButtons) {
    HWND window = form().window();
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, table().minimizeButton);
    // The usual caption: no tool window's; and an owned window has no taskbar button.
    EXPECT_FALSE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);
    EXPECT_EQ(::GetWindow(window, GW_OWNER), IsMain() ? nullptr : m_main->window());
    // An owned window is a pop-up, as dialog boxes are (window managers focus those).
    EXPECT_EQ((style & WS_POPUP) != 0, !IsMain());
    EXPECT_EQ(TextOf(window), table().caption);
    RECT inside;
    ::GetClientRect(window, &inside);
    EXPECT_EQ(inside.right, Px(table().width));
    EXPECT_EQ(inside.bottom, Px(table().height));
    // The program's icon, both sizes, from the window's class.
    EXPECT_TRUE(::GetClassLongPtrW(window, GCLP_HICON));
    EXPECT_TRUE(::GetClassLongPtrW(window, GCLP_HICONSM));
}

TEST_P(Win32FormTest, TheWindowFitsTheWorkAreaOfItsMonitorCentredWhenFirstShown) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(::GetMonitorInfoW(::MonitorFromWindow(form().window(), MONITOR_DEFAULTTONEAREST),
                                  &monitor));
    const RECT& area = monitor.rcWork;
    form().Show();
    RECT place, inside;
    ::GetWindowRect(form().window(), &place);
    ::GetClientRect(form().window(), &inside);
    const LONG width = place.right - place.left, height = place.bottom - place.top;
    EXPECT_GE(place.left, area.left);
    EXPECT_GE(place.top, area.top);
    EXPECT_LE(place.right, area.right);
    EXPECT_LE(place.bottom, area.bottom);
    // Drawn smaller only where the table's size with the frame would not fit, and then
    // just enough: it meets the work area's edges across or down.
    const LONG frameWidth = width - inside.right, frameHeight = height - inside.bottom;
    const bool fits =
        ScaleTwips(table().width, GetParam().dpi) + frameWidth <= area.right - area.left &&
        ScaleTwips(table().height, GetParam().dpi) + frameHeight <= area.bottom - area.top;
    if (fits) {
        EXPECT_EQ(form().fitFactor(), 1.0);
    } else {
        EXPECT_LT(form().fitFactor(), 1.0);
        EXPECT_TRUE(area.right - area.left - width <= 1 || area.bottom - area.top - height <= 1);
    }
    if (!GetParam().fromDpi) {
        EXPECT_EQ(place.left,
                  std::max(area.left, area.left + (area.right - area.left - width) / 2));
        EXPECT_EQ(place.top, std::max(area.top, area.top + (area.bottom - area.top - height) / 2));
    }
    form().Hide();
}

TEST_P(Win32FormTest, OneFaceHoldsEveryCaptionWhole) {
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(form().control(0), WM_GETFONT, 0, 0));
    ASSERT_TRUE(font);
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ previous = ::SelectObject(dc, font);
    for (std::size_t i = 0; i < table().controls.size(); ++i) {
        const ControlRow& c = table().controls[i];
        SCOPED_TRACE(c.name);
        HWND hwnd = form().control(static_cast<int>(i));
        EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0)), font);
        // A label's one line, and a push button's inside its 3-D edge and the text's
        // margin, which the system's button clips its caption to.
        const bool button = c.kind == ControlKind::CommandButton && !c.picture;
        if (!button && c.kind != ControlKind::Label) continue;
        const std::wstring caption = lintara::WideFromUtf8(c.caption);
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
        RECT inside;
        ::GetClientRect(hwnd, &inside);
        EXPECT_LE(extent.cx, inside.right - (button ? 6 : 0));
    }
    ::SelectObject(dc, previous);
    ::ReleaseDC(nullptr, dc);
    // The system's face at the window's dpi, scaled by the fit and the face factor.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    LOGFONTW face{};
    ::GetObjectW(font, sizeof face, &face);
    const double expected =
        ::MulDiv(metrics.lfMessageFont.lfHeight, GetParam().dpi, lintara::SystemDpi()) *
        form().fitFactor() * form().faceFactor();
    EXPECT_NEAR(face.lfHeight, expected, 0.51);
    EXPECT_GE(form().faceFactor(), 0.5);
    EXPECT_LE(form().faceFactor(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(BothWindows, Win32FormTest,
                         ::testing::Values(Case{"main", 96}, Case{"main", 144}, Case{"main", 192},
                                           Case{"options", 96}, Case{"options", 144},
                                           Case{"options", 192}, Case{"main", 144, 96},
                                           Case{"options", 192, 96}),
                         [](const auto& info) {
                             std::string name = std::string(info.param.window) + "_at_" +
                                                std::to_string(info.param.dpi) + "_dpi";
                             if (info.param.fromDpi) {
                                 name += "_from_" + std::to_string(info.param.fromDpi);
                             }
                             return name;
                         });

TEST(Win32Scaling, TwipsScaleAsOneAtEveryDpi) {
    struct Row {
        int twips, dpi, pixels;
    };
    for (const Row& row :
         {Row{1440, 96, 96}, Row{15, 96, 1}, Row{6795, 96, 453}, Row{6795, 144, 680},
          Row{3675, 144, 368}, Row{7, 96, 0}, Row{8, 96, 1}, Row{6330, 120, 528}}) {
        EXPECT_EQ(ScaleTwips(row.twips, row.dpi), row.pixels) << row.twips << " at " << row.dpi;
    }
}

}  // namespace
