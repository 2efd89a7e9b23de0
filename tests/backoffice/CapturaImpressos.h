#pragma once

// What the printouts of a test produced: every report previewed is saved as a
// PDF in a folder of the test (its text read back with pdftotext), and the
// receipt printer writes to a file, while the lines of the last receipt are
// kept by the printer in UltimaImpPadrao.qv.

#include "VendasBackoffice.h"
#include "CapturaPrevias.h"
#include "FerramentasPdf.h"
#include "pos/QVImpTerm.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

class CapturaImpressosTest : public VendasBackofficeTest
{
protected:
    void SetUp() override
    {
        VendasBackofficeTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(saida.isValid());
        config->setImpressoraTermicaPadrao(QStringLiteral("file:") + saida.filePath(QStringLiteral("termica.bin")));
        config->setAbrirGavetaCaixa(false);
    }
    // The text of the last PDF, its layout kept.
    QString textoPdf() const { return pdfs.isEmpty() ? QString() : FerramentasPdf::Texto(pdfs.last()); }
    // The lines of the last receipt, as the printer kept them.
    QStringList cupom() const
    {
        QFile f(TQVImpTerm::ArquivoUltima());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // The amount printed right after a caption ("Total: R$   29,00"), empty when absent.
    static QString aposRotulo(const QString &texto, const QString &rotulo)
    {
        const QRegularExpression re(QRegularExpression::escape(rotulo) + QStringLiteral(R"(\s*(-?[\d.]+,\d+))"));
        const QRegularExpressionMatch m = re.match(texto);
        return m.hasMatch() ? m.captured(1) : QString();
    }

    QTemporaryDir saida;
    // Every report previewed, as a PDF, in order.
    CapturaPrevias m_previas;
    QStringList &pdfs = m_previas.previas;
};
