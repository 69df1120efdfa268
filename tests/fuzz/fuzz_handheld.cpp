// What the handheld programmer answers, taken as "读记录信息" and "读记录" take it: the log
// header, the lock summaries, the scrambled records they point at, stored on the fuzz
// database (rolled back after each input); and the register and parameter records read back
// from its memory (what `lockcard pda show` and the programmer's own decoder take apart).
//
// Input: the programmer's 64-byte replies, one per exchange, in the order asked; once they
// run out, every further exchange fails as a broken link does.
#include "FuzzSetup.h"
#include "common/Feedback.h"
#include "handheld/PdaOperations.h"
#include "handheld/PdaProtocol.h"

namespace {
class ReplayHandheld : public Handheld
{
public:
    explicit ReplayHandheld(const QByteArray& replies) : m_replies(replies) {}
    void SetPDAGuestAdress(int) override {}
    uint32_t OpenPDA() override { return HandheldResult::Success; }
    void ClosePDA() override {}
    uint32_t PDATransceiv(const PdaRequest&, PdaReply* reply) override
    {
        if (m_next >= m_replies.size())
            return HandheldResult::LinkClosed;
        reply->bytes = m_replies.mid(m_next, PdaReply::Size).leftJustified(PdaReply::Size, '\0');
        m_next += PdaReply::Size;
        return HandheldResult::Success;
    }
    uint32_t GetPDAVersion(uint8_t version[3]) override
    {
        version[0] = version[1] = version[2] = 1;
        return HandheldResult::Success;
    }

private:
    QByteArray m_replies;
    int m_next = 0;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::app();
    Fuzz::database();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    TMYDATA* db = Fuzz::database();

    // The log as the window lists and reads it.
    ReplayHandheld h(input);
    Pda::RecordInfoHeader header;
    QList<PdaLock> locks;
    if (!db->BeginTrans())
        qFatal("fuzz_handheld: no transaction");
    if (PdaOps::listLocks(h, &header, &locks).ok && !locks.isEmpty())
        PdaOps::readRecords(h, locks);
    db->RollbackTrans();
    Feedback::clearRecorded();

    // The same bytes as records of the programmer's memory and as a request it receives.
    Pda::RoomEntry room;
    Pda::parseRoomRecord(input.left(Pda::RoomRecordSize).leftJustified(Pda::RoomRecordSize, '\0'), &room);
    const QByteArray record = input.left(Pda::LongRecordSize).leftJustified(Pda::LongRecordSize, '\0');
    Pda::FloorEntry floor;
    Pda::parseFloorRecord(record, &floor);
    Pda::PassageEntry passage;
    Pda::parsePassageRecord(record, &passage);
    Pda::LiftEntry lift;
    Pda::parseLiftRecord(record, &lift);
    Pda::FunctionParams params;
    Pda::parseFunctionBlock(input.left(Pda::FunctionBlockSize), &params);
    Pda::parseClockBlock(input.left(Pda::ClockBlockSize));
    PdaRequest request;
    request.bytes = input.left(PdaRequest::Size).leftJustified(PdaRequest::Size, '\0');
    Pda::parseRequest(request);
    return 0;
}
