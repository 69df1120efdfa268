/*
 * Builds one captioned time-range row out of a check box, a start list and an end list, and turns
 * them into one value through TimeRange. The start list holds TimeByteText of 0, 4, … 188 and the
 * end list of 4, 8, … 192, 48 entries each, though up to five characters may be typed. The lists
 * are enabled only when the row is editable and, if they follow the box, when it is checked. Every
 * setter that changes one of these flags runs updateLists.
 */
#include "property/TTimeRow.h"

#include "property/TimeRange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TTimeRow::TTimeRow(const char* caption, const QString& defaultStart, const QString& defaultEnd,
                   QWidget* parent)
    : QWidget(parent), m_caption(caption), m_defaultStart(defaultStart), m_defaultEnd(defaultEnd)
{
    m_box = new QCheckBox(this);
    m_start = new QComboBox(this);
    m_end = new QComboBox(this);
    m_to = new QLabel(this);
    for (QComboBox* c : {m_start, m_end}) {
        c->setEditable(true);
        c->lineEdit()->setMaxLength(5);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumWidth(90);
    }
    for (int b = 0; b < 192; b += 4)
        m_start->addItem(TimeByteText(b));
    for (int b = 4; b <= 192; b += 4)
        m_end->addItem(TimeByteText(b));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_box);
    l->addWidget(m_start);
    l->addWidget(m_to);
    l->addWidget(m_end);
    l->addStretch();
    connect(m_box, &QCheckBox::toggled, this, &TTimeRow::updateLists);
    // reset unchecks the box and calls updateLists, which sets the lists' enabled state for the
    // first time.
    reset();
    retranslateUi();
}

void TTimeRow::retranslateUi()
{
    m_box->setText(QCoreApplication::translate("TTimeRow", m_caption));
    m_to->setText(QCoreApplication::translate("TTimeRow", "到"));
}

void TTimeRow::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(e);
}

void TTimeRow::reset()
{
    m_start->setEditText(m_defaultStart);
    m_end->setEditText(m_defaultEnd);
    setChecked(false);
}

void TTimeRow::load(int value)
{
    // Zero means unchecked and leaves the list texts as they were; any other value is split by
    // TimeRange into start and end texts.
    setChecked(value != 0);
    if (value != 0) {
        const TimeRange r = TimeRange::fromValue(value);
        m_start->setEditText(r.startText());
        m_end->setEditText(r.endText());
    }
}

bool TTimeRow::isChecked() const
{
    return m_box->isChecked();
}
void TTimeRow::setChecked(bool on)
{
    m_box->setChecked(on);
    updateLists();
}
void TTimeRow::setStartText(const QString& t)
{
    m_start->setEditText(t);
}
void TTimeRow::setEndText(const QString& t)
{
    m_end->setEditText(t);
}
QString TTimeRow::startText() const
{
    return m_start->currentText().trimmed();
}
QString TTimeRow::endText() const
{
    return m_end->currentText().trimmed();
}

void TTimeRow::setListsFollowBox(bool follow)
{
    m_follow = follow;
    updateLists();
}

void TTimeRow::setEditable(bool on)
{
    m_editable = on;
    m_box->setEnabled(on);
    updateLists();
}

void TTimeRow::updateLists()
{
    const bool on = m_editable && (!m_follow || m_box->isChecked());
    m_start->setEnabled(on);
    m_end->setEnabled(on);
}

// Returns 0 when unchecked. It returns -1, with a message and focus on the list, when a text is
// empty or cannot be parsed; the start is checked first, so only the first problem is reported.
// Otherwise it returns both parsed values packed by TimeRange.
int TTimeRow::value(QString* message)
{
    if (!m_box->isChecked())
        return 0;
    int bytes[2] = {0, 0};
    QComboBox* lists[2] = {m_start, m_end};
    for (int i = 0; i < 2; ++i) {
        const QString text = lists[i]->currentText().trimmed();
        if (text.isEmpty()) {
            *message = QCoreApplication::translate("TTimeRow", "请输入时间！");
            lists[i]->setFocus();
            return -1;
        }
        bytes[i] = ParseTimeOfDay(text);
        if (bytes[i] < 0) {
            *message = QCoreApplication::translate("TTimeRow", "您输入的时间无效！");
            lists[i]->setFocus();
            return -1;
        }
    }
    return TimeRange{bytes[0], bytes[1]}.value();
}
