#include "dfe/messages/ZIDeEventoTransporte.h"

#include <gtest/gtest.h>

namespace {

TEST(EventoTransporte, DescricaoDaFamiliaAntesDaComum)
{
    const TDescricoesEvento proprias{{TZIDeTipoEvento::teManifDestDesconhecimento, QStringLiteral("Propria")},
                                     {TZIDeTipoEvento::teCancelamento, QStringLiteral("Cancelamento Proprio")}};
    EXPECT_EQ(DescricaoEventoTransporte(proprias, TZIDeTipoEvento::teCancelamento),
              QStringLiteral("Cancelamento Proprio"));
    EXPECT_EQ(DescricaoEventoTransporte({}, TZIDeTipoEvento::teCancelamento), QStringLiteral("Cancelamento"));
    EXPECT_EQ(DescricaoEventoTransporte(proprias, TZIDeTipoEvento::teManifDestDesconhecimento),
              QStringLiteral("Propria"));
    // Not shared: each family gives its own text.
    EXPECT_EQ(DescricaoEventoTransporte({}, TZIDeTipoEvento::teManifDestDesconhecimento), QString());
    EXPECT_EQ(DescricaoEventoTransporte(proprias, TZIDeTipoEvento::teNaoMapeado), QString());
    EXPECT_EQ(DescricaoEventoTransporte({}, TZIDeTipoEvento::teConfInternalizacao),
              QStringLiteral("Confirmacao de Internalizacao da Mercadoria na SUFRAMA"));
}

} // namespace
