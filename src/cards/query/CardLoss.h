#pragma once
#include <QString>
#include <QtGlobal>

// "挂失" and "损毁": a valid card is marked lost (4) or damaged (5) in the register only.
// Marking a card lost also prepares what the locks must learn: a lost system card raises
// the system-card erase counter; a lost remote-control or setting card gets its type a new
// card code and marks every valid card of its type and every valid system card to be
// rewritten (EDITFLAG 1); a lost card holding the last bed number of its type marks the
// valid cards of its type on that number whose erase number is not above its own (floor
// and cleaning cards sharing a floor, staff and guest cards sharing a lock, department
// cards of the same department).
namespace CardLoss {

struct Card
{
    qint64 cardNo = 0;
    int cardType = 0;
    int bedNo = 0;
    int eraseNo = 0;
    int zoneId = 0;
};

// The bed number whose loss marks the cards sharing it: 128 for staff and guest cards,
// 32 for master, floor, cleaning, maintenance and department cards, 0 for the others.
int BedNoLimit(int cardType);

// The question before "挂失" / "损毁", and the refusal without the erase right.
QString LostQuestion(int cardType);
QString DamagedQuestion(int cardType);
QString NoRightText(int cardType);

struct Result
{
    enum Outcome
    {
        Done,
        NoRight,  // the operator may not erase cards of this type: nothing changed
        NotValid, // the card is no longer valid (status): nothing changed
        Failed    // a statement failed: everything rolled back
    };
    Outcome outcome = Failed;
    int status = 0; // NotValid: the card's current status
};

// Each runs in one transaction with its follow-ups; a guest or backup card's change is
// posted (0x8902) after the commit.
Result MarkLost(const Card& card);
Result MarkDamaged(const Card& card);
// The text shown for a result other than Done.
QString ResultText(const Result& result, int cardType);

} // namespace CardLoss
