/*
 * Runs a three-page wizard that turns a building, a starting sequence, a starting floor and a
 * count into candidate floors, then inserts the rows the user leaves ticked. The constructor
 * builds the pages and hands them to TWizardBase. Leaving the count page asks FloorCandidates for
 * the rows of the shared list. finish walks the ticked rows, inserting each through
 * InsertGeneratedFloor and counting successes in m_inserted. retranslatePages returns early until
 * the first label exists, so a call made before the labels are built touches no widget.
 */
#include "property/TF_autofloor.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "property/PropertyStore.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QTreeWidget>

TF_autofloor::TF_autofloor(QWidget* parent)
    : TWizardBase(
          "TF_autofloor", QT_TRANSLATE_NOOP("TF_autofloor", "楼层生成向导"),
          {QT_TRANSLATE_NOOP("TF_autofloor", "选择楼栋"), QT_TRANSLATE_NOOP("TF_autofloor", "起始楼层"),
           QT_TRANSLATE_NOOP("TF_autofloor", "楼层数量"), QT_TRANSLATE_NOOP("TF_autofloor", "完成设置")},
          parent)
{
    setObjectName(QStringLiteral("TF_autofloor"));
    // Every slot of m_labels gets a label parented to the wizard before any layout places it,
    // which is what lets the guard in retranslatePages pass from here on.
    for (auto& l : m_labels)
        l = new QLabel(this);
    auto* p1 = new QWidget(this);
    CB_BUILDING = new QComboBox(p1);
    CB_BUILDING->setObjectName(QStringLiteral("CB_BUILDING"));
    // Row 0 carries data 0, which leavePage passes as the building number when no building is
    // chosen. Rows 1 to 99 carry their own number, so currentData always matches the shown text.
    CB_BUILDING->addItem(QString(), 0); // "无", text set in retranslatePages
    for (int b = 1; b <= 99; ++b)
        CB_BUILDING->addItem(QString::number(b), b);
    CB_BUILDING->setCurrentIndex(0);
    auto* l1 = new QFormLayout(p1);
    l1->addRow(m_labels[0], CB_BUILDING);

    auto* p2 = new QWidget(this);
    SE_FIRSTSEQ = new QSpinBox(p2);
    SE_FIRSTSEQ->setObjectName(QStringLiteral("SE_FIRSTSEQ"));
    SE_FIRSTSEQ->setRange(1, 64);
    SE_FIRSTFLOOR = new QSpinBox(p2);
    SE_FIRSTFLOOR->setObjectName(QStringLiteral("SE_FIRSTFLOOR"));
    SE_FIRSTFLOOR->setRange(1, 200);
    auto* l2 = new QFormLayout(p2);
    l2->addRow(m_labels[1], SE_FIRSTSEQ);
    l2->addRow(m_labels[2], SE_FIRSTFLOOR);

    auto* p3 = new QWidget(this);
    SE_COUNT = new QSpinBox(p3);
    SE_COUNT->setObjectName(QStringLiteral("SE_COUNT"));
    SE_COUNT->setRange(1, 128);
    // The default of 20 lies inside the 1 to 128 range set just above.
    SE_COUNT->setValue(20);
    auto* l3 = new QFormLayout(p3);
    l3->addRow(m_labels[3], SE_COUNT);

    // The pages are added in the order that leavePage's indexes assume, so index 2 is the count
    // page, and leaving it builds the list.
    addPage(p1);
    addPage(p2);
    addPage(p3);
    setListHeader({QT_TRANSLATE_NOOP("TF_autofloor", "代码"), QT_TRANSLATE_NOOP("TF_autofloor", "名称"),
                   QT_TRANSLATE_NOOP("TF_autofloor", "楼层序号")},
                  QT_TRANSLATE_NOOP("TF_autofloor", "您将生成以下楼层信息："));
    // Runs only after every widget exists, so all texts are set before the first page is shown.
    retranslatePages();
    showPage(0);
}

void TF_autofloor::retranslatePages()
{
    if (!m_labels[0])
        return;
    CB_BUILDING->setItemText(0, tr("无"));
    m_labels[0]->setText(tr("楼栋号为"));
    m_labels[1]->setText(tr("起始序号"));
    m_labels[2]->setText(tr("起始楼层"));
    m_labels[3]->setText(tr("楼层数量"));
}

bool TF_autofloor::leavePage(int index)
{
    // Only leaving the count page does any work; every other page lets the wizard move on.
    if (index != 2)
        return true;
    // Cleared first, so going back and forward again replaces the candidates instead of adding to
    // them.
    list()->clear();
    QList<FloorCandidate> floors;
    // If the query fails, the wizard shows the error and closes through reject; returning false
    // also keeps the page from advancing.
    if (!FloorCandidates(CB_BUILDING->currentData().toInt(), SE_FIRSTSEQ->value(), SE_FIRSTFLOOR->value(),
                         SE_COUNT->value(), &floors)) {
        MsgBox::error(QueryErrorText(), this);
        reject();
        return false;
    }
    QList<QTreeWidgetItem*> items;
    for (const FloorCandidate& f : floors) {
        // The columns are code, name and sequence, matching setListHeader, and finish reads them
        // back in the same order.
        auto* it = new QTreeWidgetItem({f.code, f.name, QString::number(f.sequence)});
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        // Every candidate starts ticked, so the user only unticks the floors to leave out.
        it->setCheckState(0, Qt::Checked);
        items << it;
    }
    list()->addTopLevelItems(items);
    return true;
}

void TF_autofloor::finish()
{
    QList<QTreeWidgetItem*> ticked;
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        if (list()->topLevelItem(i)->checkState(0) == Qt::Checked)
            ticked << list()->topLevelItem(i);
    // With nothing ticked, finish returns without a message and the wizard stays as it is.
    if (ticked.isEmpty())
        return;
    showProgress(true);
    progress()->setMaximum(ticked.size());
    m_inserted = 0;
    int done = 0;
    // Shared by the three failure cases. It posts the change notice only if something was
    // inserted, shows the text as an error or as information, then closes the wizard.
    auto closeWith = [this](const QString& text, bool error) {
        if (m_inserted > 0)
            PostDataChanged(Msg::FloorsGenerated);
        error ? MsgBox::error(text, this) : MsgBox::info(text, this);
        reject(); // floors inserted so far remain
    };
    for (QTreeWidgetItem* it : ticked) {
        // The candidate is rebuilt from the row texts; the sequence is parsed back from column 2,
        // where leavePage wrote it as a number.
        const FloorCandidate f{it->text(0), it->text(1), it->text(2).toInt()};
        setProgressText(tr("正在生成楼层:%1").arg(f.name));
        // Lets the progress text and bar repaint while excluding user input, so no click can
        // re-enter the wizard in the middle of the loop.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // A skipped floor still advances the progress bar but is not counted. Any of the three
        // failures ends the loop at once.
        switch (InsertGeneratedFloor(f)) {
        case GenerateResult::Inserted:
            ++m_inserted;
            break;
        case GenerateResult::Skipped:
            break;
        case GenerateResult::IdFailed:
            closeWith(QueryErrorText(), true);
            return;
        case GenerateResult::NoFreeId:
            closeWith(tr("楼层数量达到系统容量！"), false);
            return;
        case GenerateResult::InsertFailed:
            closeWith(UpdateErrorText(), true);
            return;
        }
        progress()->setValue(++done);
    }
    // One notice for the whole run, sent only when at least one floor went in.
    if (m_inserted > 0)
        PostDataChanged(Msg::FloorsGenerated);
    // Answering yes hides the progress and returns to the building page for another run; the next
    // finish resets m_inserted to 0.
    if (MsgBox::ask(tr("楼层信息生成成功！\r\r是否继续生成楼层信息？"), this)) {
        showProgress(false);
        showPage(0);
    } else {
        accept();
    }
}
