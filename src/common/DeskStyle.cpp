/*
 * Wraps the platform style in a proxy that bounds the height of combo box lists, then installs it
 * together with the accessible-name tying for the whole application.
 */
#include "common/DeskStyle.h"
#include "common/AccessibleNames.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QProxyStyle>

namespace {

class DeskStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // With a popup-style combo box Qt ignores maxVisibleItems.
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        // polish runs for each widget the style is applied to, so every combo box gets the row
        // limit without the windows setting it.
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            combo->setMaxVisibleItems(ComboVisibleItems);
    }
    using QProxyStyle::polish;
};

} // namespace

void ApplyDeskStyle(QApplication& app)
{
    // The proxy is built from the name of the style in use so the platform look stays;
    // QApplication takes ownership of the style.
    app.setStyle(new DeskStyle(QApplication::style()->name()));
    InstallAccessibleNames(app);
}
