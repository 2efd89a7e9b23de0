/*
 * Reads printouts back for checking, either as the text primitives of the laid-out pages or as
 * text extracted from the written PDF, and captures print requests through the output hook of
 * TZIDeDFeReport.
 */
#include "ImpressaoGravada.h"

#include "FerramentasPdf.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace ImpressaoGravada {

QStringList Textos(const relatorio::Documento &d, int pagina)
{
    QStringList r;
    for (const relatorio::Primitiva &p : d.pagina(pagina).itens)
        if (p.tipo == relatorio::Primitiva::Tipo::Texto)
            r << p.texto;
    return r;
}

QString TextoTudo(const relatorio::Documento &d)
{
    QStringList r;
    for (int i = 0; i < d.quantidade(); ++i)
        r << Textos(d, i);
    return r.join(u'\n');
}

QString TextoDoPdf(const relatorio::Documento &d, const QString &arquivo)
{
    QString erro;
    EXPECT_TRUE(d.salvaPDF(arquivo, QString(), QString(), &erro)) << erro.toStdString();
    FerramentasPdf::Guarda(arquivo, QFileInfo(arquivo).fileName());
    return FerramentasPdf::Texto(arquivo).simplified();
}

SaidaGravada::SaidaGravada()
{
    // The hook captures this, so it must not outlive the recorder, and the destructor replaces it
    // with an empty one. The document is copied into the record, which keeps it readable after the
    // request ends.
    TZIDeDFeReport::setSaidaImpressao([this](const TPedidoImpressao &p) {
        pedidos.push_back({*p.documento, p.titulo, p.impressora, p.copias, p.preview, p.dialogo});
    });
}

SaidaGravada::~SaidaGravada() { TZIDeDFeReport::setSaidaImpressao({}); }

} // namespace ImpressaoGravada
