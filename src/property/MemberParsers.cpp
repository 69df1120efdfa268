/*
 * Turns the comma-separated member texts into ordered lists without repeats, holding floor codes,
 * passage codes or floor sequence numbers. Each parser trims its pieces and skips empty ones. It
 * stops at the first refused piece and returns what it had gathered so far, together with the
 * refusal and that piece. MemberRefusalText turns the refusal into the message shown.
 */
#include "property/MemberParsers.h"

#include "common/SystemErrorText.h"
#include "common/Text.h"

#include <QCoreApplication>

namespace {

// Splits "a-b" into its ends; at most three characters after the dash are read.
bool splitRange(const QString& piece, int endLength, QString* from, QString* to)
{
    // Only the first dash splits. The end after it is cut to endLength characters, so with 4,
    // "0101-01029" reads the end as "0102".
    const int dash = piece.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return false;
    *from = piece.left(dash).trimmed();
    *to = piece.mid(dash + 1, endLength).trimmed();
    return true;
}

bool toNumber(const QString& text, int* n)
{
    // Only ASCII digits count, so a sign, an inner space or a full-width digit makes the text no
    // number.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    *n = text.toInt();
    return true;
}

MemberParse refuse(MemberParse p, MemberParse::Refusal why, const QString& piece)
{
    p.refusal = why;
    p.badPiece = piece;
    return p;
}

QString completeFloorCode(const QString& code)
{
    // Four or more characters are kept as typed. The code is never empty here, because callers
    // skip empty pieces.
    if (code.size() >= 4)
        return code;
    if (code.at(0).isDigit())
        return QStringLiteral("0") + PadLeft(code, 3);
    return code.left(1) + PadLeft(code.mid(1), 3);
}

void addCode(MemberParse* p, const QString& code)
{
    // Repeats are found without regard to case, and the first spelling is kept.
    if (!p->codes.contains(code, Qt::CaseInsensitive))
        p->codes << code;
}

} // namespace

MemberParse ParseFloorCodes(const QString& text)
{
    MemberParse p;
    for (QString piece : text.split(QLatin1Char(','))) {
        piece = piece.trimmed();
        if (piece.isEmpty())
            continue;
        QString from, to;
        if (!splitRange(piece, 4, &from, &to)) {
            addCode(&p, completeFloorCode(piece));
            continue;
        }
        // Both ends are padded to four before their first characters are compared. "101-103"
        // becomes 0101 and 0103 with mark 0, giving 0101, 0102 and 0103.
        from = PadLeft(from, 4);
        to = PadLeft(to, 4);
        if (from.at(0).toUpper() != to.at(0).toUpper())
            return refuse(p, MemberParse::OtherBuilding, piece);
        // A range is read as numbers whole: ends with a lettered building mark are refused
        // (a single lettered code is still looked up).
        int a = 0, b = 0;
        if (!from.at(0).isDigit() || !toNumber(from.mid(1, 3), &a) || !toNumber(to.mid(1, 3), &b))
            return refuse(p, MemberParse::NotANumber, piece);
        // Either order works: "0105-0103" gives 0103, 0104 and 0105.
        for (int n = qMin(a, b); n <= qMax(a, b); ++n)
            addCode(&p, from.left(1) + PadLeft(QString::number(n), 3));
    }
    return p;
}

MemberParse ParsePassageCodes(const QString& text)
{
    MemberParse p;
    for (QString piece : text.split(QLatin1Char(','))) {
        piece = piece.trimmed();
        if (piece.isEmpty())
            continue;
        QString from, to;
        if (!splitRange(piece, 3, &from, &to)) {
            // A single passage code is padded without a number check; only range ends must be
            // numbers.
            addCode(&p, PadLeft(piece, 3));
            continue;
        }
        int a = 0, b = 0;
        if (!toNumber(from, &a) || !toNumber(to, &b))
            return refuse(p, MemberParse::NotANumber, piece);
        // Range numbers above 999 are not produced.
        for (int n = qMin(a, b); n <= qMax(a, b) && n <= 999; ++n)
            addCode(&p, PadLeft(QString::number(n), 3));
    }
    return p;
}

MemberParse ParseFloorNumbers(const QString& text)
{
    MemberParse p;
    for (QString piece : text.split(QLatin1Char(','))) {
        piece = piece.trimmed();
        if (piece.isEmpty())
            continue;
        QString from, to;
        int a = 0, b = 0;
        if (splitRange(piece, 3, &from, &to)) {
            if (!toNumber(from, &a) || !toNumber(to, &b))
                return refuse(p, MemberParse::InvalidData, piece);
        } else if (!toNumber(piece, &a)) {
            return refuse(p, MemberParse::InvalidData, piece);
        } else {
            // A single number is treated as the range n-n.
            b = a;
        }
        // Both ends must lie in 1..128. "120-130" is refused whole, and none of its numbers are
        // added.
        if (qMin(a, b) < 1 || qMax(a, b) > 128)
            return refuse(p, MemberParse::InvalidData, piece);
        for (int n = qMin(a, b); n <= qMax(a, b); ++n)
            if (!p.numbers.contains(n))
                p.numbers << n;
    }
    return p;
}

QString MemberRefusalText(const MemberParse& parse)
{
    switch (parse.refusal) {
    case MemberParse::None:
        break;
    case MemberParse::OtherBuilding:
        return QCoreApplication::translate("MemberParsers", "楼层不属于同一楼栋！");
    case MemberParse::NotANumber:
        return QCoreApplication::translate("MemberParsers", "'%1' 不是有效的整数值。").arg(parse.badPiece);
    case MemberParse::InvalidData:
        return SystemErrorText(SystemError::InvalidData);
    }
    // Reached for None, giving an empty text.
    return {};
}
