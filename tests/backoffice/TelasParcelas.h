#pragma once

#include "BancoParcelas.h"
#include "CapturaPrevias.h"
#include "FerramentasPdf.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

// The installment fixture with what the screens print caught: every previewed
// report saved as a PDF (pdfs), and the receipts going to a file printer,
// read back from the kept last receipt.
class TelasParcelasTest : public BancoParcelasTest
{
protected:
    void SetUp() override
    {
        BancoParcelasTest::SetUp();
        if (HasFatalFailure())
            return;
        config->setImpressoraTermicaPadrao(QStringLiteral("file:") + pasta.filePath(QStringLiteral("impressora.bin")));
        config->setAbrirGavetaCaixa(false);
    }
    void executa(const QString &sql, const TParametros &p = {}) { dm->Comando(sql, p); }
    // The lines of the last receipt printed; empty when none was.
    QStringList ultimoCupom()
    {
        QFile f(pasta.filePath(QStringLiteral("UltimaImpPadrao.qv")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    }
    // Clicks the cell of the row in the source column `coluna` of a grid.
    static void clica(QTableView *grade, int linha, int coluna)
    {
        const QRect r = grade->visualRect(grade->model()->index(linha, coluna));
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Every amount printed after `rotulo` ("1.234,56" read as 1234.56).
    static QList<Currency> valoresApos(const QString &texto, const QString &rotulo)
    {
        QList<Currency> r;
        const QRegularExpression re(QRegularExpression::escape(rotulo) + QStringLiteral(R"(\s*(-?[\d.]+,\d\d))"));
        for (auto it = re.globalMatch(texto); it.hasNext();) {
            QString t = it.next().captured(1);
            t.remove(u'.').replace(u',', u'.');
            r << Currency::parseC(t);
        }
        return r;
    }
    // Every report previewed, as a PDF, in order.
    CapturaPrevias m_previas;
    QStringList &pdfs = m_previas.previas;
};
