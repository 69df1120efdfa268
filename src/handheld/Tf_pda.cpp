/*
 * Shows the handheld programmer's window and runs each button's operation on TheHandheld() through
 * PdaOps. Long transfers go through runBusy, which keeps the window busy while the progress
 * callbacks from progress() update the bar and pump events. The lock list is filled by
 * B_INFOClick, and each row index also indexes m_locks. The "选择" state of a row lives in that
 * column's UserRole data. ChooseDelegate draws it, and the viewport event filter and the header
 * click change it; B_READClick reads that state back.
 */
#include "handheld/Tf_pda.h"

#include "common/Clock.h"
#include "common/FlowLayout.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "common/WindowParts.h"
#include "handheld/QFontGlyphSource.h"
#include "records/RecordDecode.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int ImageSize = 18;

// The two images of the "选择" column: an empty box and a ticked one.
QPixmap chooseImage(bool on)
{
    QPixmap p(ImageSize, ImageSize);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(2.5, 2.5, 13, 13));
    if (on) {
        g.setPen(QPen(QColor(0x10, 0x60, 0xC0), 2.2));
        g.drawPolyline(QPolygonF({QPointF(5, 9), QPointF(8, 12.5), QPointF(13.5, 5.5)}));
    }
    return p;
}

// The image's rectangle, centred in its cell.
QRect imageRect(const QRect& cell)
{
    // The +1 offsets shift the image right and down by one pixel. For example, a cell QRect(0, 0,
    // 60, 20) has centre (29, 9) and gets QRect(21, 1, 18, 18).
    return QRect(cell.center().x() - ImageSize / 2 + 1, cell.center().y() - ImageSize / 2 + 1, ImageSize,
                 ImageSize);
}

// Draws the "选择" cell as its image alone.
class ChooseDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // Text, icon and check box are stripped so the base class draws only the cell's
        // background. Passing an empty index keeps it from taking them from the model again.
        o.text.clear();
        o.icon = QIcon();
        o.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        QStyledItemDelegate::paint(p, o, QModelIndex());
        // Whether the box is ticked comes from the row's UserRole data, not from
        // Qt::CheckStateRole.
        p->drawPixmap(imageRect(option.rect), chooseImage(index.data(Qt::UserRole).toBool()));
    }
};
} // namespace

Tf_pda::Tf_pda(QWidget* parent) : QWidget(parent), m_glyphs(std::make_unique<QFontGlyphSource>())
{
    setObjectName(QStringLiteral("Tf_pda"));
    // The title and the buttons flow into a second row when the window is narrow.
    auto* headPanel = new QWidget(this);
    auto* head = new TFlowLayout(headPanel);
    head->setContentsMargins(0, 0, 0, 0);
    LB_TITLE = NewWindowTitle(headPanel);
    head->insertWidget(-1, LB_TITLE);
    // Each button is created, appended to the flow layout and tied to its click handler. Their
    // texts are set later by retranslateUi.
    const auto button = [&](QPushButton** b, const char* name, void (Tf_pda::*slot)()) {
        *b = NewToolButton(headPanel, name);
        head->insertWidget(-1, *b);
        connect(*b, &QPushButton::clicked, this, slot);
    };
    button(&B_INIT, "B_INIT", &Tf_pda::B_INITClick);
    button(&B_DOWNLOAD, "B_DOWNLOAD", &Tf_pda::B_DOWNLOADClick);
    button(&B_CLOCK, "B_CLOCK", &Tf_pda::B_CLOCKClick);
    button(&B_INFO, "B_INFO", &Tf_pda::B_INFOClick);
    button(&B_READ, "B_READ", &Tf_pda::B_READClick);
    button(&B_CLEARRECORDS, "B_CLEARRECORDS", &Tf_pda::B_CLEARRECORDSClick);
    button(&B_LOST, "B_LOST", &Tf_pda::B_LOSTClick);
    button(&B_VERSION, "B_VERSION", &Tf_pda::B_VERSIONClick);
    button(&B_CLEAR, "B_CLEAR", &Tf_pda::B_CLEARClick);
    B_EXIT = NewToolButton(headPanel, "B_EXIT");
    head->insertWidget(-1, B_EXIT);
    // Exit goes through close(), so closeEvent can refuse it while a transfer runs.
    connect(B_EXIT, &QPushButton::clicked, this, &QWidget::close);

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GB_RECORDS"));
    const auto field = [&](const char* name) {
        auto* e = new QLineEdit(group);
        // retranslateUi finds the group box and both labels by these object names, so the names
        // must stay in step with it.
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setMaximumWidth(120);
        return e;
    };
    E_LOCKS = field("E_LOCKS");
    E_RECORDS = field("E_RECORDS");
    auto* lbLocks = new QLabel(group);
    lbLocks->setObjectName(QStringLiteral("LB_LOCKS"));
    lbLocks->setBuddy(E_LOCKS);
    auto* lbRecords = new QLabel(group);
    lbRecords->setObjectName(QStringLiteral("LB_RECORDS"));
    lbRecords->setBuddy(E_RECORDS);
    auto* counts = new QHBoxLayout;
    counts->addWidget(lbLocks);
    counts->addWidget(E_LOCKS);
    counts->addSpacing(24);
    counts->addWidget(lbRecords);
    counts->addWidget(E_RECORDS);
    counts->addStretch();
    LV_LOCKS = new QTreeWidget(group);
    LV_LOCKS->setObjectName(QStringLiteral("LV_LOCKS"));
    LV_LOCKS->setColumnCount(ColumnCount);
    LV_LOCKS->setRootIsDecorated(false);
    LV_LOCKS->setUniformRowHeights(true);
    LV_LOCKS->setItemDelegateForColumn(ColChoose, new ChooseDelegate(LV_LOCKS));
    LV_LOCKS->header()->setSectionsClickable(true);
    LV_LOCKS->header()->setStretchLastSection(false);
    LV_LOCKS->header()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    // The filter catches presses on the "选择" image before the tree handles them.
    LV_LOCKS->viewport()->installEventFilter(this);
    connect(LV_LOCKS->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == ColChoose)
            chooseTitleClicked();
    });
    auto* gl = new QVBoxLayout(group);
    gl->addLayout(counts);
    gl->addWidget(LV_LOCKS, 1);

    PB_PROGRESS = new QProgressBar(this);
    PB_PROGRESS->setObjectName(QStringLiteral("PB_PROGRESS"));
    PB_PROGRESS->setMaximumWidth(400);
    PB_PROGRESS->setTextVisible(false);
    PB_PROGRESS->setRange(0, 100);
    PB_PROGRESS->setValue(0);
    LB_MESSAGE = new QLabel(this);
    LB_MESSAGE->setObjectName(QStringLiteral("LB_MESSAGE"));
    auto* status = new QHBoxLayout;
    status->addWidget(PB_PROGRESS);
    status->addWidget(LB_MESSAGE, 1);

    auto* l = new QVBoxLayout(this);
    l->addWidget(headPanel);
    l->addWidget(group, 1);
    l->addLayout(status);
    // Sets every text and column width, then enables all controls.
    retranslateUi();
    setBusy(false);
}

Tf_pda::~Tf_pda() = default;

void Tf_pda::retranslateUi()
{
    setWindowTitle(tr("PDA设置"));
    LB_TITLE->setText(windowTitle());
    B_INIT->setText(tr("初始化PDA"));
    B_DOWNLOAD->setText(tr("下载数据"));
    B_CLOCK->setText(tr("设置时钟"));
    B_INFO->setText(tr("读记录信息"));
    B_READ->setText(tr("读记录"));
    B_CLEARRECORDS->setText(tr("清空记录"));
    B_LOST->setText(tr("PDA挂失"));
    B_VERSION->setText(tr("PDA版本"));
    B_CLEAR->setText(tr("清空PDA"));
    B_EXIT->setText(tr("退出"));
    // These lookups rely on the object names given in the constructor. A changed name would make
    // findChild return null.
    findChild<QGroupBox*>(QStringLiteral("GB_RECORDS"))->setTitle(tr("开门记录"));
    findChild<QLabel*>(QStringLiteral("LB_LOCKS"))->setText(tr("门锁数"));
    findChild<QLabel*>(QStringLiteral("LB_RECORDS"))->setText(tr("记录数"));
    LV_LOCKS->setHeaderLabels({tr("序号"), tr("房号/通道"), tr("版本"), tr("电池电压"), tr("剩余电量"),
                               tr("记录数"), tr("已读"), tr("选择")});
    LV_LOCKS->headerItem()->setTextAlignment(ColRead, Qt::AlignCenter);
    LV_LOCKS->headerItem()->setTextAlignment(ColChoose, Qt::AlignCenter);
    // Every column but the name as wide as its title: "已读" and "选择" stay in sight.
    const QFontMetrics fm(LV_LOCKS->header()->font());
    // Example: a header title 40 pixels wide gets 64 pixels, and a short one gets the 56-pixel
    // minimum. The name column is left alone because it stretches.
    for (int c = 0; c < ColumnCount; ++c)
        if (c != ColName)
            LV_LOCKS->header()->resizeSection(
                c, qMax(56, fm.horizontalAdvance(LV_LOCKS->headerItem()->text(c)) + 24));
    for (int i = 0; i < LV_LOCKS->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = LV_LOCKS->topLevelItem(i);
        // The "已读" text is rebuilt from the stored flag so that rows already listed follow the new
        // language. Rows with no flag are skipped.
        if (!it->data(ColRead, Qt::UserRole).isNull())
            it->setText(ColRead, it->data(ColRead, Qt::UserRole).toBool() ? tr("是") : tr("否"));
    }
}

void Tf_pda::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(e);
}

void Tf_pda::setBusy(bool on)
{
    // LV_LOCKS is disabled as well, so the list takes no "选择" clicks while busy. m_busy is also
    // checked by the choose handlers, the close request and closeEvent.
    m_busy = on;
    // "PDA版本" and "清空PDA" wait too: they would open a second link in the middle of a transfer.
    for (QWidget* w : QList<QWidget*>{B_EXIT, B_DOWNLOAD, B_CLOCK, B_INIT, B_LOST, B_INFO, B_READ,
                                      B_CLEARRECORDS, LV_LOCKS, B_VERSION, B_CLEAR})
        w->setEnabled(!on);
}

void Tf_pda::report(const PdaResult& r)
{
    // An empty text shows nothing, whatever ok says.
    if (r.text.isEmpty())
        return;
    if (r.ok)
        MsgBox::info(r.text, this);
    else
        MsgBox::error(r.text, this);
}

PdaProgress Tf_pda::progress()
{
    // Message boxes and the main window run between exchanges: every call checks that the
    // window is still there.
    QPointer<Tf_pda> self(this);
    PdaProgress p;
    p.setMaximum = [self](int max) {
        if (self) {
            // A maximum of zero or less falls back to a 0..100 range.
            self->PB_PROGRESS->setRange(0, max > 0 ? max : 100);
            self->PB_PROGRESS->setValue(0);
        }
    };
    p.step = [self] {
        // Steps stop at the maximum, so extra steps never push the bar past its range.
        if (self && self->PB_PROGRESS->value() < self->PB_PROGRESS->maximum())
            self->PB_PROGRESS->setValue(self->PB_PROGRESS->value() + 1);
    };
    p.message = [self](const QString& text) {
        if (self)
            self->LB_MESSAGE->setText(text);
    };
    // Pumping events lets the window repaint during a transfer, and this is why the other
    // callbacks check self.
    p.pump = [] { QCoreApplication::processEvents(); };
    return p;
}

bool Tf_pda::runBusy(const std::function<PdaResult()>& transfer, PdaResult* result)
{
    QPointer<Tf_pda> self(this);
    setBusy(true);
    *result = transfer();
    // If the window was destroyed during the transfer, no member may be touched: it returns false
    // and the caller returns at once.
    if (!self)
        return false;
    setBusy(false);
    return true;
}

void Tf_pda::B_DOWNLOADClick()
{
    LB_MESSAGE->clear();
    PdaResult result;
    // m_glyphs is passed in so the download can draw the register's names as images.
    if (!runBusy([&] { return PdaOps::download(TheHandheld(), *m_glyphs, progress()); }, &result))
        return;
    report(result);
}

void Tf_pda::B_INITClick()
{
    PdaResult result;
    if (!runBusy([&] { return PdaOps::initialise(TheHandheld(), progress()); }, &result))
        return;
    if (result.ok)
        forgetLocks(); // the initialisation emptied the programmer's log
    report(result);
}

void Tf_pda::B_CLOCKClick()
{
    // Setting the clock, clearing and asking for the version run without runBusy, so they show no
    // progress and never set the busy state.
    report(PdaOps::setClock(TheHandheld(), Clock::now()));
}

void Tf_pda::B_CLEARRECORDSClick()
{
    const PdaResult result = PdaOps::clearRecords(TheHandheld());
    // On success the programmer holds no logs, so the listed locks are dropped.
    if (result.ok)
        forgetLocks();
    report(result);
}

void Tf_pda::forgetLocks()
{
    LV_LOCKS->clear();
    // The tree and m_locks are emptied together so that row numbers keep indexing m_locks.
    m_locks.clear();
    E_LOCKS->clear();
    E_RECORDS->clear();
}

void Tf_pda::B_CLEARClick()
{
    report(PdaOps::clearAll(TheHandheld()));
}

void Tf_pda::B_VERSIONClick()
{
    report(PdaOps::version(TheHandheld()));
}

void Tf_pda::B_LOSTClick()
{
    if (!MsgBox::ask(tr("是否挂失PDA?"), this))
        return;
    // reportLost takes no handheld and is reached only after the user confirms.
    report(PdaOps::reportLost());
}

void Tf_pda::B_INFOClick()
{
    LB_MESSAGE->clear();
    // Starting from an empty list keeps each row added below at the same index as its entry in
    // m_locks.
    forgetLocks();
    Pda::RecordInfoHeader header;
    QList<PdaLock> locks;
    PdaResult result;
    if (!runBusy([&] { return PdaOps::listLocks(TheHandheld(), &header, &locks, progress()); }, &result))
        return;
    // The counts are shown on success, and also on failure when the header already reported locks
    // or records.
    if (result.ok || header.locks > 0 || header.records > 0) {
        E_LOCKS->setText(QString::number(header.locks));
        E_RECORDS->setText(QString::number(header.records));
    }
    for (const PdaLock& lock : locks)
        addRow(lock);
    report(result);
}

void Tf_pda::addRow(const PdaLock& lock)
{
    const QByteArray& b = lock.summary.info;
    // Reads byte i of the summary as 0..255. The bytes used below need info to hold at least 26
    // bytes.
    const auto at = [&](int i) { return int(uint8_t(b.at(i))); };
    auto* it = new QTreeWidgetItem(LV_LOCKS);
    // Example: byte 0xA4 keeps 0x24 = 36, shown as "3.6V".
    const int voltage = at(13) & 0x7F; // without the low-battery bit
    // Numbers rows from 1, because the new item is already counted.
    it->setText(ColNo, QString::number(LV_LOCKS->topLevelItemCount()));
    it->setText(ColName, lock.name);
    // Byte 25 gives the major part and byte 24 the minor, so 2 and 5 give "2.5".
    it->setText(ColVersion, QStringLiteral("%1.%2").arg(at(25)).arg(at(24)));
    it->setText(ColVoltage, QStringLiteral("%1.%2V").arg(voltage / 10).arg(voltage % 10));
    it->setText(ColPower, QStringLiteral("%1%").arg(at(14)));
    it->setText(ColRecords, QString::number(lock.summary.recordCount()));
    // The flag is kept as data so retranslateUi can rebuild the text, and chooseTitleClicked reads
    // m_locks for the same fact.
    it->setData(ColRead, Qt::UserRole, lock.summary.read);
    it->setText(ColRead, lock.summary.read ? tr("是") : tr("否"));
    it->setTextAlignment(ColRead, Qt::AlignCenter);
    it->setData(ColChoose, Qt::UserRole, false);
    // Appended in the same order as the rows, so row i is m_locks[i].
    m_locks << lock;
}

bool Tf_pda::chosen(int row) const
{
    const QTreeWidgetItem* it = LV_LOCKS->topLevelItem(row);
    // A row outside the list counts as not chosen.
    return it && it->data(ColChoose, Qt::UserRole).toBool();
}

void Tf_pda::setChosen(int row, bool on)
{
    if (QTreeWidgetItem* it = LV_LOCKS->topLevelItem(row))
        it->setData(ColChoose, Qt::UserRole, on);
}

void Tf_pda::chooseClicked(int row)
{
    if (!m_busy)
        setChosen(row, !chosen(row));
}

void Tf_pda::chooseTitleClicked()
{
    if (m_busy || LV_LOCKS->topLevelItemCount() == 0)
        return;
    // The first row decides the action. If it is ticked, every row is cleared. Otherwise each
    // unread row is ticked and each read row is cleared: with rows read/unread/unread, the result
    // is off/on/on.
    const bool clear = chosen(0);
    for (int row = 0; row < LV_LOCKS->topLevelItemCount(); ++row)
        setChosen(row, clear ? false : !m_locks.at(row).summary.read);
}

void Tf_pda::B_READClick()
{
    QList<PdaLock> locks;
    QList<QTreeWidgetItem*> rows;
    // Chosen locks and their items are gathered in list order, so index i given to the callbacks
    // refers to locks[i] and rows[i].
    for (int row = 0; row < LV_LOCKS->topLevelItemCount(); ++row)
        if (chosen(row)) {
            locks << m_locks.at(row);
            rows << LV_LOCKS->topLevelItem(row);
        }
    if (locks.isEmpty()) {
        report(PdaOps::readRecords(TheHandheld(), locks)); // "请选择门锁！", the link stays closed
        return;
    }
    LB_MESSAGE->clear();
    QPointer<Tf_pda> guard(this);
    // The callbacks hold item pointers that belong to LV_LOCKS, so they first check that the
    // window still exists.
    const auto started = [guard, rows](int i) {
        if (guard)
            rows.at(i)->setText(ColRead, QString());
    };
    const auto stored = [guard, rows](int i) {
        if (!guard)
            return;
        // Once a lock's records are stored, its row shows "是" and is unticked, so a second read
        // skips it.
        rows.at(i)->setData(ColRead, Qt::UserRole, true);
        rows.at(i)->setText(ColRead, tr("是"));
        rows.at(i)->setData(ColChoose, Qt::UserRole, false);
        guard->LV_LOCKS->viewport()->update();
    };
    PdaResult result;
    if (!runBusy([&] { return PdaOps::readRecords(TheHandheld(), locks, progress(), started, stored); },
                 &result))
        return;
    report(result);
}

bool Tf_pda::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == LV_LOCKS->viewport() &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        // Only presses that land inside the image square of a "选择" cell are handled here; others
        // reach the tree as usual.
        const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
        const QModelIndex index = LV_LOCKS->indexAt(pos);
        if (index.isValid() && index.column() == ColChoose &&
            imageRect(LV_LOCKS->visualRect(index)).contains(pos)) {
            // A click toggles the row; a double click (whose presses toggled it) chooses it.
            if (e->type() == QEvent::MouseButtonPress)
                chooseClicked(index.row());
            else if (!m_busy)
                setChosen(index.row(), true);
            LV_LOCKS->viewport()->update();
            // Consuming the event keeps the tree from also selecting or editing on this click.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

bool Tf_pda::event(QEvent* e)
{
    if (e->type() == Msg::QueryCloseChild) {
        // A request to close the child is answered with 4 while a transfer runs and with 1
        // otherwise.
        static_cast<WindowMessage*>(e)->result = m_busy ? 4 : 1;
        return true;
    }
    return QWidget::event(e);
}

void Tf_pda::closeEvent(QCloseEvent* e)
{
    if (m_busy) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}
