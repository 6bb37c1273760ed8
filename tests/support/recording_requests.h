/*
 * Records what the editors ask of the engine instead of acting on it: writes, transfers, cancels
 * and settings land in public fields that tests read back or preset. Accept lets a test refuse all
 * new writes and transfers, and Running allows only one transfer at a time.
 */
#pragma once
// The monitor engine's request interface as the editors see it, recording what they hand over.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "monitor/engine_requests.h"

namespace tx::testing {

class RecordingRequests : public EngineRequests {
public:
    struct Write {
        RequestOwner Owner;
        WriteRequest Request;
        // Stored as given; this class never calls or frees it.
        RequestListener* Listener;
    };
    std::vector<Write> Writes;
    std::vector<std::pair<RequestOwner, TransferKind>> Transfers;
    std::vector<std::pair<RequestOwner, std::string>> Cancels;
    std::vector<int> Targets;  // the slots of the transfers started with StartTransferTo
    bool Accept = true;
    std::optional<TransferKind> Running;
    int Rereads = 0;
    std::optional<int> DecimalPoint;
    bool Held = false;
    std::optional<bool> ServiceMode;
    std::optional<int> ChosenLevel;

    bool QueueWrite(RequestOwner owner, const WriteRequest& write, RequestListener* listener) override {
        if (Accept) Writes.push_back({owner, write, listener});
        return Accept;
    }
    bool StartTransfer(RequestOwner owner, TransferKind kind, TransferClient&, RequestListener*) override {
        // Refused while a transfer is recorded as running. Nothing here clears Running, so a
        // second transfer is accepted only after the test resets that field.
        if (!Accept || Running) return false;
        Transfers.emplace_back(owner, kind);
        Running = kind;
        return true;
    }
    bool StartTransferTo(int slot, RequestOwner owner, TransferKind kind, TransferClient& client,
                         RequestListener* listener) override {
        // Goes through StartTransfer, so Targets grows only with an accepted transfer; plain
        // StartTransfer calls add no target, so Targets and Transfers need not line up by index.
        if (!StartTransfer(owner, kind, client, listener)) return false;
        Targets.push_back(slot);
        return true;
    }
    void CancelRequests(RequestOwner owner, const std::string& why) override { Cancels.emplace_back(owner, why); }
    std::optional<TransferKind> RunningTransfer() const override { return Running; }
    // Writes are never removed, not even by CancelRequests, so this stays true once any write for
    // the owner has been accepted.
    bool WriteWaiting(RequestOwner owner) const override {
        for (const Write& w : Writes) {
            if (w.Owner == owner) return true;
        }
        return false;
    }
    void ReadParametersAgain() override { ++Rereads; }
    void ShowDecimalPoint(int places) override { DecimalPoint = places; }
    void HoldSecurityValues(bool hold) override { Held = hold; }
    void ChooseSecurityLevel(int item) override { ChosenLevel = item; }
    void SetServiceMode(bool on) override { ServiceMode = on; }
    // False until SetServiceMode has been called.
    bool ServiceModeOn() const override { return ServiceMode.value_or(false); }
    DeviceRoster& Devices() override { return Roster; }
    void SetEditorHooks(EditorHooks* hooks) override { Hooks = hooks; }
    DeviceRoster Roster;
    EditorHooks* Hooks = nullptr;
};

}  // namespace tx::testing
