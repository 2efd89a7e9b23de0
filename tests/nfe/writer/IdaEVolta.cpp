/*
 * Runs one note through writer, schema check and reader, going on after a failed expectation.
 */
#include "IdaEVolta.h"

#include "nfe/xml/NFeXmlReader.h"

#include <gtest/gtest.h>

NotaIdaEVolta EscreverValidarELer(TNFe &nfe)
{
    NotaIdaEVolta n;
    n.xml = GerarXml(nfe, &n.alertas);
    EXPECT_TRUE(n.alertas.isEmpty()) << n.alertas.join('\n').toStdString();
    const QString r = ValidarSchemaNFe(CompletarParaSchema(n.xml));
    // A null QString also counts as empty, so the next check alone would pass it.
    EXPECT_FALSE(r.isNull()) << "schemas ausentes";
    EXPECT_TRUE(r.isEmpty()) << r.toStdString();
    n.lida = std::make_unique<TNFe>();
    TNFeXmlReader leitor(n.lida.get());
    leitor.setArquivo(QString::fromUtf8(n.xml));
    EXPECT_TRUE(leitor.LerXml());
    return n;
}
