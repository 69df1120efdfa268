// What the handheld programmer answers: replies, the log header and lock summaries, the
// scrambled records they point at, and the register and parameter records read back from
// its memory (what `lockcard pda show` and the programmer's own decoder take apart).
//
// Input: 64-byte replies one after another; the first is the log header's answer, the
// next the first lock summary's; the rest feeds the records and the register parsers.
#include "FuzzSetup.h"
#include "handheld/PdaProtocol.h"
#include "records/RecordDecode.h"

namespace {
PdaReply replyOf(const QByteArray& input, int index)
{
    PdaReply r;
    r.bytes = input.mid(index * PdaReply::Size, PdaReply::Size).leftJustified(PdaReply::Size, '\0');
    return r;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::app();
    const QByteArray input = Fuzz::bytes(data, size);

    // The log: header, first summary, then its records as command 240 brings them.
    const PdaReply header = replyOf(input, 0);
    Pda::RecordInfoHeader info;
    if (Pda::exchangeResult(0, header) == 0)
        Pda::parseRecordInfo(Pda::replyData(header, Pda::RecordInfoSize), &info);
    const PdaReply summary = replyOf(input, 1);
    Pda::LockSummaryEntry lock;
    if (Pda::parseLockSummary(Pda::replyData(summary, Pda::SummarySize), &lock)) {
        LockRecords::decodeInfoBlock(lock.info, Fuzz::now());
        bool ok = false;
        const QList<Pda::MemoryRead> reads = Pda::recordReads(lock, &ok);
        int next = 2;
        for (const Pda::MemoryRead& read : reads) {
            if (next * PdaReply::Size >= input.size())
                break;
            const QByteArray bytes = Pda::unscramble(Pda::replyData(replyOf(input, next++), read.bytes));
            for (int i = 0; i + 8 <= bytes.size(); i += 8)
                LockRecords::decodeOpeningRecord(bytes.mid(i, 8));
        }
    }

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
