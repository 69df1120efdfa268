/*
 * Offers the grid's columns as check boxes, all checked, plus an editable report title. Every
 * check change or title edit calls refreshOk, which enables OK through the virtual okAllowed.
 * chosen() pairs each checked item's field, kept in Qt::UserRole, with its shown caption in list
 * order, and fields() and captions() split that list. TF_WebColumn places a file name row and an
 * overwrite or append choice in m_extra, and tightens both okAllowed and B_OKClick. run() goes
 * through an installable runner, so tests can fill in and answer the dialog without exec().
 */
#include "forms/TF_SELECOLUMN.h"

#include "common/FileDialog.h"
#include "common/HomeFolder.h"
#include "common/MsgBox.h"
#include "forms/Export.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
std::function<int(QDialog*)> g_runner;
}

int TF_SELECOLUMN::run(QDialog* dialog)
{
    return g_runner ? g_runner(dialog) : dialog->exec();
}
void TF_SELECOLUMN::setTestRunner(std::function<int(QDialog*)> runner)
{
    g_runner = std::move(runner);
}

// The caption is only marked for translation here; m_caption keeps the pointer and retranslateUi
// translates it on each language change, so it must be a string that outlives the dialog.
TF_SELECOLUMN::TF_SELECOLUMN(const QList<QPair<QString, QString>>& columns, const QString& title,
                             QWidget* parent)
    : TF_SELECOLUMN(QT_TRANSLATE_NOOP("TF_SELECOLUMN", "报表选项"), columns, title, parent)
{
}

TF_SELECOLUMN::TF_SELECOLUMN(const char* caption, const QList<QPair<QString, QString>>& columns,
                             const QString& title, QWidget* parent)
    : QDialog(parent), m_caption(caption)
{
    setObjectName(QStringLiteral("TF_SELECOLUMN"));
    CL_COLUMN = new QListWidget(this);
    CL_COLUMN->setObjectName(QStringLiteral("CL_COLUMN"));
    CL_COLUMN->setFlow(QListView::TopToBottom);
    CL_COLUMN->setWrapping(true);
    CL_COLUMN->setResizeMode(QListView::Adjust);
    // Room for every column name without scrolling: up to ten names in a column, at most three
    // columns side by side, each as wide as the longest name with its check box.
    const QFontMetrics metrics(CL_COLUMN->font());
    // Each item is at least 170 pixels wide; the 48 added to the longest caption leaves room for
    // the check box and padding.
    int itemWidth = 170;
    for (const auto& c : columns)
        itemWidth = qMax(itemWidth, metrics.horizontalAdvance(c.second) + 48);
    const int itemHeight = qMax(22, metrics.height() + 6);
    const int n = int(columns.size());
    // Worked example: 25 columns give (25+9)/10 = 3 list columns and (25+2)/3 = 9 rows; 5 columns
    // give 1 column of 5 rows. With no columns the list still gets 1 column and 1 row.
    const int listColumns = qBound(1, (n + 9) / 10, 3);
    const int listRows = qMax(1, (n + listColumns - 1) / listColumns);
    const int frame = 2 * CL_COLUMN->frameWidth() + 4;
    CL_COLUMN->setUniformItemSizes(true);
    // The 360 by 200 floor keeps a short list from shrinking the dialog.
    CL_COLUMN->setMinimumSize(qMax(360, listColumns * itemWidth + frame),
                              qMax(200, listRows * itemHeight + frame));
    for (const auto& c : columns) {
        auto* item = new QListWidgetItem(c.second, CL_COLUMN);
        // The field is kept out of sight beside the caption so chosen() can return both.
        item->setData(Qt::UserRole, c.first);
        // Items can be checked but not selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setSizeHint(QSize(itemWidth, itemHeight));
    }
    LB_TITLE = new QLabel(this);
    ED_TITLE = new QLineEdit(title, this);
    ED_TITLE->setObjectName(QStringLiteral("ED_TITLE"));
    LB_TITLE->setBuddy(ED_TITLE);
    m_extra = new QWidget(this);
    B_OK = new QPushButton(this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_OK->setDefault(true);
    B_CANCEL = new QPushButton(this);
    B_CANCEL->setObjectName(QStringLiteral("B_CANCEL"));

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(LB_TITLE);
    titleRow->addWidget(ED_TITLE, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_CANCEL);
    auto* l = new QVBoxLayout(this);
    l->addWidget(CL_COLUMN, 1);
    l->addLayout(titleRow);
    l->addWidget(m_extra);
    l->addLayout(buttons);

    connect(CL_COLUMN, &QListWidget::itemChanged, this, &TF_SELECOLUMN::refreshOk);
    connect(ED_TITLE, &QLineEdit::textChanged, this, &TF_SELECOLUMN::refreshOk);
    connect(B_OK, &QPushButton::clicked, this, [this] { B_OKClick(); });
    connect(B_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
    // Labels and button texts exist only after this call, and OK starts disabled if the title
    // passed in is empty.
    retranslateUi();
    refreshOk();
}

QList<QPair<QString, QString>> TF_SELECOLUMN::chosen() const
{
    QList<QPair<QString, QString>> list;
    for (int i = 0; i < CL_COLUMN->count(); ++i)
        if (CL_COLUMN->item(i)->checkState() == Qt::Checked)
            list.append({CL_COLUMN->item(i)->data(Qt::UserRole).toString(), CL_COLUMN->item(i)->text()});
    return list;
}

QStringList TF_SELECOLUMN::fields() const
{
    QStringList l;
    for (const auto& c : chosen())
        l << c.first;
    return l;
}

QStringList TF_SELECOLUMN::captions() const
{
    QStringList l;
    for (const auto& c : chosen())
        l << c.second;
    return l;
}

QString TF_SELECOLUMN::title() const
{
    return ED_TITLE->text().trimmed();
}

bool TF_SELECOLUMN::okAllowed() const
{
    // title() is trimmed, so a title made only of spaces keeps OK disabled.
    return !chosen().isEmpty() && !title().isEmpty();
}

void TF_SELECOLUMN::refreshOk()
{
    B_OK->setEnabled(okAllowed());
}

void TF_SELECOLUMN::B_OKClick()
{
    // B_OKClick is public and can be called while the button is disabled, so the condition is
    // checked again.
    if (okAllowed())
        accept();
}

void TF_SELECOLUMN::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("TF_SELECOLUMN", m_caption));
    LB_TITLE->setText(tr("报表标题"));
    B_OK->setText(tr("确定"));
    B_CANCEL->setText(tr("取消"));
}

void TF_SELECOLUMN::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}

// ---- TF_WebColumn --------------------------------------------------------------------

TF_WebColumn::TF_WebColumn(const QList<QPair<QString, QString>>& columns, const QString& title,
                           QWidget* parent)
    : TF_SELECOLUMN(QT_TRANSLATE_NOOP("TF_SELECOLUMN", "Web发布参数"), columns, title, parent)
{
    setObjectName(QStringLiteral("TF_WebColumn"));
    LB_FILENAME = new QLabel(m_extra);
    // The preset is the page under the home folder's Web folder.
    ED_FILENAME = new QLineEdit(HomeFolder::file(QStringLiteral("Web/WebReport.htm")), m_extra);
    ED_FILENAME->setObjectName(QStringLiteral("ED_FILENAME"));
    LB_FILENAME->setBuddy(ED_FILENAME);
    B_BROWSE = new QPushButton(QStringLiteral("..."), m_extra);
    B_BROWSE->setObjectName(QStringLiteral("B_BROWSE"));
    B_BROWSE->setMaximumWidth(32);
    RB_OVERWRITE = new QRadioButton(m_extra);
    RB_OVERWRITE->setObjectName(QStringLiteral("RB_OVERWRITE"));
    // Overwriting is the default choice.
    RB_OVERWRITE->setChecked(true);
    RB_APPEND = new QRadioButton(m_extra);
    RB_APPEND->setObjectName(QStringLiteral("RB_APPEND"));
    auto* g = new QGridLayout(m_extra);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(LB_FILENAME, 0, 0);
    g->addWidget(ED_FILENAME, 0, 1);
    g->addWidget(B_BROWSE, 0, 2);
    auto* choice = new QHBoxLayout;
    choice->addWidget(RB_OVERWRITE);
    choice->addWidget(RB_APPEND);
    choice->addStretch();
    g->addLayout(choice, 1, 1, 1, 2);
    // Clearing the file name disables OK just as clearing the title does.
    connect(ED_FILENAME, &QLineEdit::textChanged, this, &TF_WebColumn::refreshOk);
    connect(B_BROWSE, &QPushButton::clicked, this, &TF_WebColumn::B_BROWSEClick);
    // The base constructor ran its own retranslateUi, so the labels of the file row are set here.
    retranslateUi();
    // While the base constructor ran, refreshOk used the base okAllowed; it runs again so the file
    // name counts too.
    refreshOk();
}

QString TF_WebColumn::fileName() const
{
    return ED_FILENAME->text().trimmed();
}
bool TF_WebColumn::overwrite() const
{
    return RB_OVERWRITE->isChecked();
}

bool TF_WebColumn::okAllowed() const
{
    // OK also needs a file name that is not blank after trimming.
    return TF_SELECOLUMN::okAllowed() && !fileName().isEmpty();
}

void TF_WebColumn::B_OKClick()
{
    if (!okAllowed())
        return;
    // A name that fails the check keeps the dialog open and puts the cursor back in the file name.
    if (!Export::IsValidWebFileName(fileName())) {
        MsgBox::info(tr("无效的文件名！"), this);
        ED_FILENAME->setFocus();
        return;
    }
    accept();
}

void TF_WebColumn::B_BROWSEClick()
{
    // The dialog opens in the page's folder, or in the home's Web folder, made first when a new
    // home has none yet.
    const QString web = HomeFolder::file(QStringLiteral("Web"));
    QDir().mkpath(web);
    const QString typed = fileName().trimmed();
    QString start = typed;
    // Examples: an empty name starts at Web/WebReport.htm; a relative "report.htm" starts at
    // Web/report.htm; an absolute path whose folder exists is used as typed.
    if (typed.isEmpty() || !QFileInfo(typed).isAbsolute() || !QFileInfo(typed).absoluteDir().exists())
        start = QDir(web).filePath(typed.isEmpty() ? QStringLiteral("WebReport.htm")
                                                   : QFileInfo(typed).fileName());
    const QString name = FileDialog::saveFileName(this, tr("选择网页文件"), start, tr("HTML File (*.htm)"));
    if (!name.isEmpty())
        ED_FILENAME->setText(QDir::fromNativeSeparators(name));
}

void TF_WebColumn::retranslateUi()
{
    TF_SELECOLUMN::retranslateUi();
    if (!RB_APPEND) // during the base's constructor
        return;
    LB_FILENAME->setText(tr("文 件 名"));
    RB_OVERWRITE->setText(tr("覆盖现有文件"));
    RB_APPEND->setText(tr("追加到现有文件"));
}
