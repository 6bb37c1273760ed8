#include "app/qt/recorder_addresses.h"

#include <QPushButton>
#include <QSpinBox>
#include <QStringList>

#include <vector>

#include "recorder/recorder_data.h"
#include "ui/user_settings.h"

namespace tx {

QString RecorderAddressesKey() { return QStringLiteral("recorder/addresses"); }

void KeepRecorderAddresses(QWidget& recorder) {
    std::vector<QSpinBox*> boxes;
    for (int channel = 0; channel < kRecorderChannels; ++channel) {
        auto* box = recorder.findChild<QSpinBox*>(QStringLiteral("ComAddr%1").arg(channel));
        if (box == nullptr) return;
        boxes.push_back(box);
    }
    // A list of another length, or an entry that is no address, leaves the boxes as the window made them.
    const QStringList saved = OpenUserSettings()->value(RecorderAddressesKey()).toStringList();
    if (saved.size() == static_cast<qsizetype>(boxes.size())) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            bool ok = false;
            const int address = saved[static_cast<qsizetype>(i)].toInt(&ok);
            if (ok && address >= boxes[i]->minimum() && address <= boxes[i]->maximum()) boxes[i]->setValue(address);
        }
    }
    auto* start = recorder.findChild<QPushButton*>(QStringLiteral("StartBt"));
    if (start == nullptr) return;
    // Pressed comes before the window's own click handler, while the boxes still hold what the operator set.
    QObject::connect(start, &QPushButton::pressed, &recorder, [start, boxes] {
        if (start->text() != QStringLiteral("START")) return;
        QStringList addresses;
        for (const QSpinBox* box : boxes) addresses << QString::number(box->value());
        OpenUserSettings()->setValue(RecorderAddressesKey(), addresses);
    });
}

}  // namespace tx
