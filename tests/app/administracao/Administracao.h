#pragma once

#include "BancoTelas.h"
#include "Telas.h"
#include "testutil/RoteiroDialogos.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// The settings screens work on a program folder with the whole schema and the
// company-wide settings loaded, as after the main window's start.
class AdministracaoTest : public BancoTelasTest
{
protected:
    void SetUp() override
    {
        BancoTelasTest::SetUp();
        if (HasFatalFailure())
            return;
        RoteiroDialogos roteiro;
        config->Carrega();
        ASSERT_TRUE(roteiro.mostrados().isEmpty());
    }

    template <class T>
    static T *ache(QWidget *f, const char *nome)
    {
        T *w = f->findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }

    // Types into a line edit as the operator does (replacing its text).
    static void digita(QWidget *f, const char *nome, const QString &texto)
    {
        auto *e = ache<QLineEdit>(f, nome);
        e->setFocus();
        e->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, texto);
    }

    // Clicks a button in its middle, a check box on its box.
    static void clica(QWidget *f, const char *nome)
    {
        auto *b = ache<QAbstractButton>(f, nome);
        ASSERT_TRUE(b->isEnabled()) << nome;
        const QPoint ponto = qobject_cast<QCheckBox *>(b) ? QPoint(8, b->height() / 2) : b->rect().center();
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, ponto);
    }

    // Every CONFIG row as "KEY=value" lines, in key order.
    QString dumpConfig()
    {
        TFbQuery &q = dm->QueryAux();
        q.fecha();
        q.setSQL(QStringLiteral("SELECT CAMPO, VALOR FROM CONFIG ORDER BY CAMPO"));
        q.abre();
        QString r;
        for (; !q.eof(); q.proximo())
            r += q.campo(QStringLiteral("CAMPO")).asString() + QLatin1Char('=')
                 + q.campo(QStringLiteral("VALOR")).asString() + QLatin1Char('\n');
        q.fecha();
        dm->Transacao().commit();
        return r;
    }

    QString valorConfig(const QString &campo)
    {
        return texto(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = :C"), {{QStringLiteral("C"), campo}});
    }

    QByteArray arquivo(const QString &nome)
    {
        QFile f(pasta.filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
