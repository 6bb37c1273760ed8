/*
 * Builds a group box of radio buttons in a grid, filled row by row, with each button's group id
 * equal to its item index. The exclusive QButtonGroup keeps one button checked, and its idToggled
 * signal becomes ItemClicked only for the button that becomes checked.
 */
#include "ui/radio_group.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

namespace tx {

RadioGroup::RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 4, 2);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(0);
    // A column count below 1 becomes 1. Five items in 2 columns go to rows 0, 0, 1, 1, 2.
    columns = std::max(columns, 1);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_->addButton(button, i);
        layout->addWidget(button, i / columns, i % columns);
        buttons_.push_back(button);
    }
    // A switch toggles the old button off and the new one on, and only the new one emits
    // ItemClicked.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) emit ItemClicked(id);
    });
}

int RadioGroup::ItemIndex() const {
    return group_->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
    if (buttons_.empty()) return;
    if (index < 0) {
        // An exclusive group cannot uncheck its last checked button by itself.
        group_->setExclusive(false);
        // Unchecking only sends toggles to false, so clearing emits no ItemClicked.
        for (QRadioButton* button : buttons_) button->setChecked(false);
        group_->setExclusive(true);
        return;
    }
    // Checking the button that is already checked toggles nothing and so emits nothing.
    Button(std::min(index, Count() - 1))->setChecked(true);
}

}  // namespace tx
