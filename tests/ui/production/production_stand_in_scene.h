#pragma once

#include "support/stand_in_sign_in.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "support_ui/visible_dialog.h"
#include "ui/production/production_page_support.h"

#include <QDialog>
#include <QPlainTextEdit>

// The production screens against the stand-in, as the demo admin uses them, or another employee
// in a language.
struct ProductionStandIn : StandInScene {
    Session admin; // the signed-in employee: the demo admin unless another is named
    ProductionHomePage* home = nullptr;

    explicit ProductionStandIn(QSize size, const char* code = "A001", const char* password = "admin123",
                               const char* language = "zh-TW")
        : StandInScene(size)
    {
        setAppNavigator(&navigator);
        admin = standInSession(code, password);
        admin.language = QString::fromLatin1(language);
        home = new ProductionHomePage(admin);
        navigator.pushDetached(home, QStringLiteral("production_home"));
        (void)QTest::qWaitFor([this] { return ProductionHomePageProbe::idle(home); }, 5000);
        ServerScene::settleAndShow(); // the home's reads are in
    }
    ~ProductionStandIn() { setAppNavigator(nullptr); }

    ProductionJobPage* open(const QString& controlNo)
    {
        ProductionHomePageProbe::field(home)->setText(controlNo);
        buttonOf(home, "queryButton")->click();
        return waitFor<ProductionJobPage>();
    }

    template <typename Page>
    Page* waitFor()
    {
        (void)QTest::qWaitFor([this] { return qobject_cast<Page*>(navigator.topPage()) != nullptr; }, 5000);
        ServerScene::settleAndShow(); // the screen's reads are in
        return qobject_cast<Page*>(navigator.topPage());
    }

    void tapStage(ProductionJobPage* page, int index)
    {
        QTest::mouseClick(shownNamed(page, QStringLiteral("stageCard")).value(index), Qt::LeftButton);
        ServerScene::settleAndShow(); // what the stage asks for is in
    }

    // Corrects the open correction screen to `processed` pieces and confirms.
    void correct(ProductionQtyEditPage* page, const QString& processed)
    {
        page->findChild<LabeledTextField*>(QStringLiteral("processedField"))->setText(processed);
        page->findChild<QPlainTextEdit*>(QStringLiteral("reasonField"))->setPlainText(QStringLiteral(u"複點數量"));
        buttonOf(page, "saveButton")->click();
        QDialog* dialog = visibleDialog(page, "confirmDialog");
        QVERIFY(dialog);
        dialog->accept();
    }

    void shoot(const QString& name) { saveScreenshot(navigator, name); }
};
