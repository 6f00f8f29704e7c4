/*
 * Extends WebOffice with one stored run and, when configured, the publishing config pointing at
 * the test site with automatic publishing off. It adds a data module opened on the test database
 * and set to the office's championship and event, and the transfer window shown over them. Helpers
 * find the window's child widgets by object name.
 */
#pragma once
// The publishing office with its transfer window open offscreen, one run
// already saved; the dialogs are scripted.

#include "Dialogs.h"
#include "TDM.h"
#include "TfrmTransfereWeb.h"
#include "WebOffice.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

struct WindowOffice : WebOffice {
    dlg::ScriptedDialogs dialogs;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TfrmTransfereWeb> frm;
    int run = 0;

    explicit WindowOffice(web::WebAutoPublisher *automatico = nullptr, bool configured = true)
    {
        if (!t.isValid())
            return;
        run = corrida(veiculo("12", QStringLiteral("ANA")), categoria("A", "A", 0), 8.5);
        if (configured)
            web::saveConfig({site.base(), 2, false});
        dm = std::make_unique<TDM>();
        dm->openDatabase(t.path());
        // The championship query is closed before its parameter changes and opened again
        // afterwards.
        dm->qryCampeonato->close();
        dm->qryCampeonato->setParam(QStringLiteral("codigo"), camp);
        dm->qryEvento->setParam(QStringLiteral("codigo"), evento);
        dm->qryCampeonato->open();
        frm = std::make_unique<TfrmTransfereWeb>(dm.get(), automatico);
        frm->show();
    }
    // Destroys the window before the data module it was given.
    ~WindowOffice() { frm.reset(); dm.reset(); }
    template <class T>
    T *c(const char *name) { return frm->findChild<T *>(QLatin1String(name)); }
    QString panel() { return c<QLabel>("Panel1")->text(); }
    QColor light() { return c<web::StatusLight>("Shape1")->color(); }
    void click(const char *button)
    {
        c<QPushButton>(button)->click();
        // Treats Button1 becoming enabled again, within 20 s, as the end of the clicked action.
        QTRY_VERIFY_WITH_TIMEOUT(c<QPushButton>("Button1")->isEnabled(), 20000);
    }
};

