/*
 * Checks that TraduzirErroSchema turns raw libxml2 schema messages into short Portuguese
 * sentences. Each table row pairs a raw message with its exact translation, and one parameterised
 * test compares whole strings, so a change of wording or punctuation fails the row. Rows share no
 * state and their order does not matter.
 */
#include "dfe/ssl/ZIDeDFeErroSchema.h"

#include <gtest/gtest.h>

namespace {

struct CasoErro {
    // Becomes the end of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest accepts there, such as letters and digits.
    const char *nome;
    const char *mensagem;
    const char *esperado;
};

class TraducaoErroSchema : public ::testing::TestWithParam<CasoErro>
{
};

TEST_P(TraducaoErroSchema, NomeiaOCampoEmPortugues)
{
    EXPECT_EQ(TraduzirErroSchema(QString::fromUtf8(GetParam().mensagem)), QString::fromUtf8(GetParam().esperado));
}

// The namespace in braces is dropped and the figures are carried over: '{...}xNome' with an
// allowed minimum of '2' gives "ao menos 2 caracteres". A list of expected elements keeps its
// order, giving "NVE, EXTIPI". Text ahead of the arrow is kept while the libxml2 part gives way to
// a pointer to the log, and a text without an arrow passes unchanged.
INSTANTIATE_TEST_SUITE_P(
    Schema, TraducaoErroSchema,
    ::testing::Values(
        CasoErro{"CFOPVazio",
                 " --> 1839 - Element '{http://www.portalfiscal.inf.br/nfe}CFOP': [facet 'pattern'] The value '' is "
                 "not accepted by the pattern '[1,2,3,5,6,7]{1}[0-9]{3}'.\n",
                 "Campo CFOP: nenhum valor informado."},
        CasoErro{"TipoAtomico",
                 " --> 1824 - Element '{http://www.portalfiscal.inf.br/nfe}NCM': '1234' is not a valid value of the "
                 "atomic type '{http://www.portalfiscal.inf.br/nfe}TNCM'.\n",
                 "Campo NCM: o valor \"1234\" não é válido."},
        CasoErro{"Minimo",
                 " --> 1831 - Element '{http://www.portalfiscal.inf.br/nfe}xNome': [facet 'minLength'] The value has "
                 "a length of '1'; this underruns the allowed minimum length of '2'.\n",
                 "Campo xNome: o valor deve ter ao menos 2 caracteres."},
        CasoErro{"Maximo",
                 " --> 1832 - Element '{http://www.portalfiscal.inf.br/nfe}xProd': [facet 'maxLength'] The value has "
                 "a length of '130'; this exceeds the allowed maximum length of '120'.\n",
                 "Campo xProd: o valor deve ter no máximo 120 caracteres."},
        CasoErro{"ForaDoLugar",
                 " --> 1871 - Element '{http://www.portalfiscal.inf.br/nfe}CEST': This element is not expected. "
                 "Expected is one of ( {http://www.portalfiscal.inf.br/nfe}NVE, {http://www.portalfiscal.inf.br/nfe}"
                 "EXTIPI ).\n",
                 "Campo CEST fora do lugar: era esperado NVE, EXTIPI."},
        CasoErro{"FaltaFilho",
                 " --> 1871 - Element '{http://www.portalfiscal.inf.br/nfe}prod': Missing child element(s). Expected "
                 "is ( {http://www.portalfiscal.inf.br/nfe}CFOP ).\n",
                 "Grupo prod incompleto: falta CFOP."},
        CasoErro{"SemElemento", " --> 1845 - No matching global declaration available for the validation root.\n",
                 "O documento não é do tipo que o schema espera."},
        CasoErro{"TextoNossoAntes", "Erro: Schema inválido --> 3069 - complex type 'x': The content model is not "
                                    "determinist.",
                 "Erro: Schema inválido (detalhes no log de erros)"},
        CasoErro{"TextoComumFica", "NFe não encontrada no XML", "NFe não encontrada no XML"}),
    [](const ::testing::TestParamInfo<CasoErro> &i) { return std::string(i.param.nome); });

} // namespace
