/*
 * Asks how many cards each room gets, through a modal dialog whose combo index is the count itself
 * (index 0 for one card per bed, 1 to 9 for that many cards). Ask either uses up an answer preset
 * by setNextAnswer or runs the dialog. IssueAllowed sends a probe message to the main window and
 * accepts only when the main window sets the result to 1; otherwise it shows a refusal.
 */
#include "frontdesk/Tf_issues.h"

#include "cards/CardVocabulary.h"
#include "common/Messages.h"
#include "common/MsgBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace {
// Preset answer for the next Ask only; Ask resets it when it reads it, so each setNextAnswer call
// affects exactly one Ask, whichever window calls it.
std::optional<int> g_nextAnswer;
}

Tf_issues::Tf_issues(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tf_issues"));
    LB_COUNT = new QLabel(this);
    CB_COUNT = new QComboBox(this);
    CB_COUNT->setObjectName(QStringLiteral("CB_COUNT"));
    // Each item's index equals its data and the count it stands for, so B_OKClick can read
    // currentIndex directly; the texts are filled later by retranslateUi.
    for (int i = 0; i <= 9; ++i)
        CB_COUNT->addItem(QString(), i);
    // One card is preselected, matching m_count's initial 1.
    CB_COUNT->setCurrentIndex(1);
    B_OK = new QPushButton(this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_OK->setDefault(true);
    B_CANCEL = new QPushButton(this);
    B_CANCEL->setObjectName(QStringLiteral("B_CANCEL"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(LB_COUNT);
    v->addWidget(CB_COUNT);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(B_OK);
    h->addWidget(B_CANCEL);
    v->addLayout(h);
    connect(B_OK, &QPushButton::clicked, this, &Tf_issues::B_OKClick);
    connect(B_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
    retranslateUi();
}

void Tf_issues::retranslateUi()
{
    setWindowTitle(tr("发卡数量"));
    LB_COUNT->setText(tr("选择发卡数量"));
    CB_COUNT->setItemText(0, tr("按床位"));
    for (int i = 1; i <= 9; ++i)
        CB_COUNT->setItemText(i, QString::number(i));
    B_OK->setText(tr("确定(&O)"));
    B_CANCEL->setText(tr("取消(&C)"));
}

void Tf_issues::B_OKClick()
{
    // The index is the answer: 0 means one card per bed, 3 means three cards. On cancel this never
    // runs and m_count keeps 1.
    m_count = CB_COUNT->currentIndex();
    accept();
}

void Tf_issues::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}

void Tf_issues::keyPressEvent(QKeyEvent* e)
{
    // Enter moves on; on the buttons it presses them.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == CB_COUNT) {
        // Enter on the combo only moves focus, so the default button B_OK is not pressed before
        // the operator reaches it.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool Tf_issues::Ask(int* count, QWidget* parent)
{
    // Preset path, with no dialog shown. For example, -1 or 10 fails the 0..9 check, and Ask
    // returns false like a cancel with *count untouched. A preset of 3 sets *count to 3.
    if (g_nextAnswer) {
        const int a = *g_nextAnswer;
        g_nextAnswer.reset();
        if (a < 0 || a > 9)
            return false;
        *count = a;
        return true;
    }
    // Modal dialog on the stack; *count is written only when it ends with Accepted.
    Tf_issues d(parent);
    if (d.exec() != QDialog::Accepted)
        return false;
    *count = d.count();
    return true;
}

void Tf_issues::setNextAnswer(int count)
{
    g_nextAnswer = count;
}

bool IssueAllowed(bool group, QWidget* parent)
{
    // sendEvent is synchronous, so the main window's handler has set probe.result before the next
    // check reads it.
    WindowMessage probe(group ? Msg::OpenGroupCard : Msg::OpenGuestCard, 0, Msg::IssueProbe);
    QObject* main = MainWindowObject();
    if (main)
        QCoreApplication::sendEvent(main, &probe);
    // A missing main window, or any result other than 1, counts as refused.
    if (main && probe.result == 1)
        return true;
    MsgBox::info(group ? Tf_issues::tr("您没有权限使用团体发卡！")
                       : Tf_issues::tr("您没有权限发行%1！").arg(CardTypeName(CardType::Guest)),
                 parent);
    return false;
}
