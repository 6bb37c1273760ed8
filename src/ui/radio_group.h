#pragma once
// A titled group of radio buttons laid out in columns, whose selection is one item index. Changing the index,
// by a click or from code, announces the new index through ItemClicked; setting the index it already has
// announces nothing.
#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;

namespace tx {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent = nullptr);

    int ItemIndex() const;  // -1 when nothing is selected
    // An index past the last item selects the last item; a negative one clears the selection.
    void SetItemIndex(int index);
    int Count() const { return static_cast<int>(buttons_.size()); }
    QRadioButton* Button(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }

signals:
    void ItemClicked(int index);

private:
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};

}  // namespace tx
