/*
 * Reads and writes the map from a USB serial number to its COM number as a QSettings array of
 * serial/com pairs. Loading keeps only entries with a non-empty serial number and a number from 1
 * up to below kPortCount. Saving replaces the whole array.
 */
#include "link/qt/port_bindings_store.h"

namespace tx {

namespace {

// An array of entries rather than one key per serial number: a serial number may hold characters that
// QSettings reads as key syntax ('/', '\').
constexpr char kArray[] = "PortBindings";
constexpr char kSerialKey[] = "serial";
constexpr char kNumberKey[] = "com";

}  // namespace

PortBindings LoadPortBindings(QSettings& settings) {
    PortBindings bindings;
    const int size = settings.beginReadArray(QString::fromLatin1(kArray));
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        const std::string serial = settings.value(QString::fromLatin1(kSerialKey)).toString().toStdString();
        bool ok = false;
        const int number = settings.value(QString::fromLatin1(kNumberKey)).toInt(&ok);
        // toInt leaves ok false for a missing or non-numeric value. For example, serial "A1" with
        // com 3 is kept, while com 0 is skipped. If a serial number appears twice, the later
        // entry's number wins.
        if (!ok || serial.empty() || number < 1 || number >= kPortCount) continue;
        bindings[serial] = number;
    }
    settings.endArray();
    return bindings;
}

void SavePortBindings(QSettings& settings, const PortBindings& bindings) {
    // Removing the array first drops the entries of a longer array saved before, which a smaller
    // size alone would leave behind.
    settings.remove(QString::fromLatin1(kArray));
    settings.beginWriteArray(QString::fromLatin1(kArray), static_cast<int>(bindings.size()));
    int i = 0;
    for (const auto& [serial, number] : bindings) {
        settings.setArrayIndex(i++);
        settings.setValue(QString::fromLatin1(kSerialKey), QString::fromStdString(serial));
        settings.setValue(QString::fromLatin1(kNumberKey), number);
    }
    settings.endArray();
    // Writes the settings to storage now rather than at some later point.
    settings.sync();
}

}  // namespace tx
