#pragma once
// The index carried by the answers of a memory stream (one (index, byte) pair per read). The device moves its
// index on by one with every read it answers, so after a good answer the next one carries the following
// index; any other index is an answer to another request, a late one most often. After a failed
// transaction the device may have moved on unseen, so the next index is taken as it comes, as at the start
// of a stream.
namespace tx {

class StreamIndexCheck {
public:
    // A stream starts, or a transaction failed: the next index is taken as it comes.
    void Restart() { next_ = kAny; }

    // True when the answer's index is the one expected; the index after it is then expected next.
    bool Take(int index) {
        if (next_ != kAny && index != next_) {
            next_ = kAny;
            return false;
        }
        next_ = (index + 1) % kIndexes;
        return true;
    }

private:
    static constexpr int kAny = -1;
    static constexpr int kIndexes = 256;
    int next_ = kAny;
};

}  // namespace tx
