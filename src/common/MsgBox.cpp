/*
 * Shows message boxes under a common caption, or in test mode records each text and caption and
 * answers from a queue without showing anything. Every shorthand call goes through showBox, which
 * beeps, maps the program's icon kinds to Qt's and runs the box modally.
 */
#include "common/MsgBox.h"
#include "common/MsgBoxTest.h"

#include <utility>

#include <QApplication>
#include <QList>

namespace {
bool g_test = false;
QList<QMessageBox::StandardButton> g_answers;
QStringList g_shown;
QString g_lastCaption;
// A one-shot hook: showBox takes it out before calling it, so it runs for a single box.
std::function<void(const QString&)> g_whileShown;

QMessageBox::StandardButton defaultAnswer(QMessageBox::StandardButtons buttons)
{
    // With no queued answer, the first of these found in the buttons wins in this order: Yes|No
    // gives No and Retry|Cancel gives Cancel, so an unanswered question declines.
    for (auto b :
         {QMessageBox::Ok, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Retry})
        if (buttons & b)
            return b;
    // Buttons with none of these fall back to Ok.
    return QMessageBox::Ok;
}
} // namespace

QString MsgBox::caption()
{
    // Goes through tr at each call, so the caption follows the translation loaded.
    return QObject::tr("提示信息");
}

namespace {
QMessageBox::StandardButton showBox(const QString& title, const QString& text, MsgBox::Icon icon,
                                    QMessageBox::StandardButtons buttons, QWidget* parent,
                                    QMessageBox::StandardButton defaultButton)
{
    using namespace MsgBox;
    if (g_test) {
        g_shown << text;
        g_lastCaption = title;
        // What happens while a box is up (other events reach the program meanwhile).
        if (auto hook = std::exchange(g_whileShown, nullptr))
            hook(text);
        // Queued answers are taken in order and are returned as they are, even a button the box
        // does not offer.
        if (!g_answers.isEmpty())
            return g_answers.takeFirst();
        return defaultAnswer(buttons);
    }
    QApplication::beep();
    QMessageBox::Icon qicon = QMessageBox::Information;
    switch (icon) {
    case Information:
        qicon = QMessageBox::Information;
        break;
    case Warning:
        qicon = QMessageBox::Warning;
        break;
    case Question:
        qicon = QMessageBox::Question;
        break;
    case Error:
        qicon = QMessageBox::Critical;
        break;
    }
    QMessageBox box(qicon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // For standard buttons exec() returns the value of the button clicked.
    return QMessageBox::StandardButton(box.exec());
}
} // namespace

QMessageBox::StandardButton MsgBox::show(const QString& text, Icon icon, QMessageBox::StandardButtons buttons,
                                         QWidget* parent, QMessageBox::StandardButton defaultButton)
{
    return showBox(caption(), text, icon, buttons, parent, defaultButton);
}

QMessageBox::StandardButton MsgBox::showTitled(const QString& title, const QString& text, Icon icon,
                                               QMessageBox::StandardButtons buttons, QWidget* parent)
{
    // An empty title falls back to the common caption; no default button is set here.
    return showBox(title.isEmpty() ? caption() : title, text, icon, buttons, parent, QMessageBox::NoButton);
}

void MsgBox::info(const QString& text, QWidget* parent)
{
    show(text, Information, QMessageBox::Ok, parent);
}
void MsgBox::warn(const QString& text, QWidget* parent)
{
    show(text, Warning, QMessageBox::Ok, parent);
}
void MsgBox::error(const QString& text, QWidget* parent)
{
    show(text, Error, QMessageBox::Ok, parent);
}

bool MsgBox::ask(const QString& text, QWidget* parent)
{
    // Only Yes counts as consent, so closing the box reads as no.
    return show(text, Question, QMessageBox::Yes | QMessageBox::No, parent) == QMessageBox::Yes;
}

bool MsgBox::retry(const QString& text, QWidget* parent)
{
    // Only Retry asks for another attempt; Cancel or closing the box gives false.
    return show(text, Warning, QMessageBox::Retry | QMessageBox::Cancel, parent) == QMessageBox::Retry;
}

void MsgBox::setTestMode(bool on)
{
    // Clears the answers and texts but keeps the last caption and the while-shown hook.
    g_test = on;
    g_answers.clear();
    g_shown.clear();
}
bool MsgBox::testMode()
{
    return g_test;
}
void MsgBox::setNextAnswer(QMessageBox::StandardButton answer)
{
    g_answers << answer;
}
QStringList MsgBox::shownTexts()
{
    return g_shown;
}
QString MsgBox::lastText()
{
    return g_shown.isEmpty() ? QString() : g_shown.last();
}
QString MsgBox::lastCaption()
{
    return g_lastCaption;
}
void MsgBox::clearShown()
{
    g_shown.clear();
    g_lastCaption.clear();
}
void MsgBox::setWhileShown(std::function<void(const QString&)> hook)
{
    g_whileShown = std::move(hook);
}
