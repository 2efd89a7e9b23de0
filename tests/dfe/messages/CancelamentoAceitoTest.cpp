// Whether a stored event text is the document's accepted cancellation: what a reprint
// of a document whose stored row still says authorised goes by.
#include "dfe/messages/ZIDeLeituraEvento.h"

#include <gtest/gtest.h>

namespace {

// One stored text and the verdict expected for it. nome becomes part of the test's name, so it has
// to be unique and made of letters and digits.
struct Caso {
    const char *nome;
    const char *xml;
    bool cancelado;
};

// A processed event: the request's infEvento (no cStat) and the answer's.
#define PROC(tipoPedido, tipoResposta, cStat)                                                                        \
    "<procEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><eventoCTe><infEvento Id=\"ID1\"><tpEvento>" tipoPedido \
    "</tpEvento></infEvento></eventoCTe><retEventoCTe><infEvento><cStat>" cStat "</cStat><tpEvento>" tipoResposta     \
    "</tpEvento></infEvento></retEventoCTe></procEventoCTe>"

// The accepted rows pair event 110111 or 110112 with status 135, 136 or 155; 573 is a refusal and
// 110110 is another event. SoOPedidoEhCancelamento asks for 110111 but is answered with 110110 and
// is false, so the answer's infEvento decides, not the request's. Spaces around the status are
// tolerated, as " 135 " shows. An empty text or one cut short gives false.
const Caso kCasos[] = {
    {"CancelamentoRegistrado", PROC("110111", "110111", "135"), true},
    {"CancelamentoForaDoPrazo", PROC("110111", "110111", "155"), true},
    {"CancelamentoSemVinculo", PROC("110111", "110111", "136"), true},
    {"CancelamentoRecusado", PROC("110111", "110111", "573"), false},
    {"CartaDeCorrecao", PROC("110110", "110110", "135"), false},
    {"SoOPedidoEhCancelamento", PROC("110111", "110110", "135"), false},
    {"CancelamentoPorSubstituicao",
     "<procEventoNFe><evento><infEvento><tpEvento>110112</tpEvento></infEvento></evento><retEvento><infEvento>"
     "<cStat>135</cStat><tpEvento>110112</tpEvento></infEvento></retEvento></procEventoNFe>",
     true},
    {"SoAResposta", "<retEventoMDFe><infEvento><cStat> 135 </cStat><tpEvento>110111</tpEvento></infEvento></retEventoMDFe>",
     true},
    {"TextoVazio", "", false},
    {"TextoQueNaoEhXml", "<procEventoCTe><infEvento><cStat>135</cStat><tpEvento>110111", false},
};

#undef PROC

class CancelamentoAceito : public ::testing::TestWithParam<Caso>
{
};

TEST_P(CancelamentoAceito, SoUmaRespostaDeCancelamentoAceitaConta)
{
    // A plain yes or no comes back even for a text that is not XML, so the test needs no guard
    // around the call.
    EXPECT_EQ(LeituraEvento::CancelamentoAceito(QString::fromUtf8(GetParam().xml)), GetParam().cancelado);
}

INSTANTIATE_TEST_SUITE_P(Eventos, CancelamentoAceito, ::testing::ValuesIn(kCasos),
                         [](const auto &i) { return std::string(i.param.nome); });

} // namespace
