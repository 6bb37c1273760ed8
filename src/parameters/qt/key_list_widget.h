#pragma once
// One level-key list of the security group ("Disable", "Enable"): a drop-down list that tells when it
// opens and, once the operator's choice has been taken, when it closes.
#include <QComboBox>

#include <functional>

namespace tx {

class KeyListWidget : public QComboBox {
public:
    using QComboBox::QComboBox;

    std::function<void()> DroppedDown;  // Pass3DropDown
    std::function<void()> ClosedUp;     // Pass1CloseUp, with the chosen item current

    void showPopup() override;
    void hidePopup() override;
};

}  // namespace tx
