// Prints what assistive technology is to read of both windows, from the window layer's
// own tables: each window's caption and role, and each control that takes the focus
// with its kind and name, one per line, fields split by tabs.
#include <cstdio>

#include "main_window/Lintara.h"
#include "options_window/LintaraOptions.h"

namespace {

const char* KindName(lintara::ControlKind kind) {
    switch (kind) {
        case lintara::ControlKind::TextBox:
            return "text";
        case lintara::ControlKind::ComboBox:
            return "combo box";
        case lintara::ControlKind::CheckBox:
            return "check box";
        case lintara::ControlKind::OptionButton:
            return "radio button";
        case lintara::ControlKind::CommandButton:
            return "push button";
        default:
            return "other";
    }
}

void Describe(const lintara::FormTable& table) {
    std::printf("window\t%s\t%s\t%s\n", table.name, table.taskbarButton ? "frame" : "dialog",
                table.caption);
    for (std::size_t i = 0; i < table.controls.size(); ++i) {
        const lintara::ControlRow& c = table.controls[i];
        if (!lintara::TakesFocus(c.kind)) continue;
        const bool password = lintara::IsPassword(table, static_cast<int>(i));
        std::printf("control\t%s\t%s\t%s\t%s\n", table.name,
                    password ? "password text" : KindName(c.kind), c.name,
                    lintara::AccessibleName(table, static_cast<int>(i)).c_str());
    }
}

}  // namespace

int main() {
    Describe(Lintara::Layout());
    Describe(LintaraOptions::Layout());
    return 0;
}
