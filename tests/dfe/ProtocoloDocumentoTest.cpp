#include "dfe/xml/ZIDeProcDFe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const QString Chave = QStringLiteral("42261212345678000195550010000001231000001238");
const QString Digest = QStringLiteral("q1w2e3r4t5y6u7i8o9p0AbCdEfG=");

// The authorisation of the document below, as the authority gives it.
TCamposProtocolo protocolo(int cStat)
{
    TCamposProtocolo p;
    p.cStat = cStat;
    p.chDFe = Chave;
    p.nProt = QStringLiteral("142260000012345");
    p.digVal = Digest;
    p.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    return p;
}

const TDocumentoDoProtocolo Documento{Chave, Digest, TZIDeTipoAmbiente::taHomologacao};

struct Caso {
    const char *nome;
    int cStat; // of the answer
    std::function<void(TCamposProtocolo &, TDocumentoDoProtocolo &)> muda;
    bool autoriza;
};

class AutorizaODocumento : public ::testing::TestWithParam<Caso>
{
};

TEST_P(AutorizaODocumento, SoComOProtocoloDoDocumento)
{
    const Caso &c = GetParam();
    TCamposProtocolo p = protocolo(c.cStat == 0 ? 100 : c.cStat);
    TDocumentoDoProtocolo d = Documento;
    if (c.muda)
        c.muda(p, d);
    EXPECT_EQ(ProtocoloDFe::AutorizaODocumento(p, c.cStat, d), c.autoriza);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AutorizaODocumento,
    ::testing::Values(
        Caso{"Autorizado", 100, {}, true},
        Caso{"ForaDoPrazo", 150, {}, true},
        Caso{"ChaveConsultadaSemDocumento", 100, [](auto &, auto &d) { d.digest.clear(); }, true},
        Caso{"OutraChave", 100, [](auto &p, auto &) { p.chDFe[43] = QLatin1Char('9'); }, false},
        Caso{"ChaveComPrefixo", 100, [](auto &p, auto &) { p.chDFe = QStringLiteral("NFe") + Chave; }, false},
        Caso{"OutroDigest", 100, [](auto &p, auto &) { p.digVal = QStringLiteral("outro="); }, false},
        Caso{"SemDigest", 150, [](auto &p, auto &) { p.digVal.clear(); }, false},
        Caso{"OutroAmbiente", 100, [](auto &p, auto &) { p.tpAmb = TZIDeTipoAmbiente::taProducao; }, false},
        Caso{"SemNumero", 100, [](auto &p, auto &) { p.nProt.clear(); }, false},
        Caso{"NumeroQueNaoEhNumero", 150, [](auto &p, auto &) { p.nProt = QStringLiteral("14226 0001"); }, false},
        Caso{"ProtocoloDeOutroStatus", 150, [](auto &p, auto &) { p.cStat = 100; }, false},
        Caso{"RespostaQueNaoAutoriza", 204, [](auto &p, auto &) { p.cStat = 204; }, false},
        Caso{"DocumentoSemChave", 100, [](auto &, auto &d) { d.chave.clear(); }, false}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

TEST(MotivoSemProtocolo, NomeOStatusEPedeAConsulta)
{
    EXPECT_EQ(ProtocoloDFe::MotivoSemProtocolo(150),
              QStringLiteral("Status 150 sem protocolo correspondente; consultar a chave"));
}

} // namespace
