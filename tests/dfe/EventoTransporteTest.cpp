#include "dfe/messages/ZIDeEventoTransporte.h"

#include <gtest/gtest.h>

namespace {

TEST(EventoTransporte, DescricaoDaFamiliaAntesDaComum)
{
    const TDescricoesEvento proprias{{TZIDeTipoEvento::teManifDestDesconhecimento, QStringLiteral("Propria")},
                                     {TZIDeTipoEvento::teCancelamento, QStringLiteral("Cancelamento Proprio")}};
    EXPECT_EQ(DescricaoEventoComum(proprias, TZIDeTipoEvento::teCancelamento),
              QStringLiteral("Cancelamento Proprio"));
    EXPECT_EQ(DescricaoEventoComum({}, TZIDeTipoEvento::teCancelamento), QStringLiteral("Cancelamento"));
    EXPECT_EQ(DescricaoEventoComum(proprias, TZIDeTipoEvento::teManifDestDesconhecimento),
              QStringLiteral("Propria"));
    // Not shared: each family gives its own text.
    EXPECT_EQ(DescricaoEventoComum({}, TZIDeTipoEvento::teManifDestDesconhecimento), QString());
    EXPECT_EQ(DescricaoEventoComum(proprias, TZIDeTipoEvento::teNaoMapeado), QString());
    EXPECT_EQ(DescricaoEventoComum({}, TZIDeTipoEvento::teConfInternalizacao),
              QStringLiteral("Confirmacao de Internalizacao da Mercadoria na SUFRAMA"));
}

TEST(EventoTransporte, CodigoDoTipoOuVazio)
{
    EXPECT_EQ(CodigoTipoEventoOuVazio(TZIDeTipoEvento::teCCe), QStringLiteral("110110"));
    EXPECT_EQ(CodigoTipoEventoOuVazio(static_cast<TZIDeTipoEvento>(255)), QString());
}

} // namespace
