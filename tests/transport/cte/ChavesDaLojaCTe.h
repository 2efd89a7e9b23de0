#pragma once

// The shop's switches (contingency, the environment) on two terminals of one database,
// read by a CT-e or CT-e OS build: another terminal, a second program object on the
// same database, switches one; this terminal, which loaded its settings before, builds
// its next document on the switch as stored, without a restart. What each case stores
// at the other terminal and what the built document and its component must tell.
#include "BancoFiscal.h"
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "database/TipoConexao.h"
#include "peers/AutoridadeCTe.h"
#include "testutil/RoteiroDialogos.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <gtest/gtest.h>

namespace ChavesDaLojaCTe {

struct Caso {
    const char *nome;
    bool contingencia, producao; // as the other terminal stores them
    const char *tpEmis, *tpAmb;
    TZIDeTipoEmissao forma;
    TZIDeTipoAmbiente ambiente;
};

inline void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

inline const auto kCasos = ::testing::Values(
    Caso{"ContingenciaLigadaNoOutro", true, false, "7", "2", TZIDeTipoEmissao::teSVCRS,
         TZIDeTipoAmbiente::taHomologacao},
    Caso{"ProducaoNoOutro", false, true, "1", "1", TZIDeTipoEmissao::teNormal, TZIDeTipoAmbiente::taProducao});

inline std::string NomeDoCaso(const ::testing::TestParamInfo<Caso> &i) { return i.param.nome; }

// Another terminal on the database of `term` stores the case's switches as its fiscal
// settings do: over the values stored now. It is gone when this returns.
inline void OutroGuarda(Terminal &term, const Caso &c)
{
    Terminal outro;
    outro.abre(term.pasta.filePath(QStringLiteral("db.fdb")), tcWindowsLocalEmbarcado, 2);
    if (::testing::Test::HasFatalFailure())
        return;
    outro.config->LeChavesDaLoja();
    outro.config->setNF_Contigencia(c.contingencia);
    outro.config->setNF_AmbienteProducao(c.producao);
}

// The first document of `componente`, built after OutroGuarda: its emission type and
// environment, and the component's form and environment, are the stored switches'.
inline void Confere(cte::TZIDeCTe &componente, const Caso &c)
{
    const QByteArray xml = componente.Conhecimentos().Items(0)->XMLAssinado().toUtf8();
    const char *const ns = "http://www.portalfiscal.inf.br/cte";
    EXPECT_EQ(TextosXPath(xml, "//c:ide/c:tpEmis", "c", ns), QStringList{QString::fromLatin1(c.tpEmis)});
    EXPECT_EQ(TextosXPath(xml, "//c:ide/c:tpAmb", "c", ns), QStringList{QString::fromLatin1(c.tpAmb)});
    EXPECT_EQ(componente.Configuracoes().Geral().FormaEmissao(), c.forma);
    EXPECT_EQ(componente.Configuracoes().WebServices().Ambiente(), c.ambiente);
}

// The NF-e contingency server a shop may have stored: one that can be read ("0") and
// one that is not a number ("RS"). A CT-e or CT-e OS uses neither.
inline const auto kServidores = ::testing::Values("0", "RS");

inline std::string NomeDoServidor(const ::testing::TestParamInfo<const char *> &i)
{
    return std::string(i.param) == "RS" ? "ServidorIlegivel" : "ServidorRS";
}

// This terminal switches contingency on, the NF-e contingency server stored as `servidor`.
inline void ContingenciaComServidor(TConfig &cfg, const char *servidor)
{
    cfg.GravaConfig(QStringLiteral("NF_SERVIDOR_OFFLINE"), QString::fromLatin1(servidor));
    cfg.setNF_Contigencia(true);
}

// A document "Transmitir" sent in contingency, whatever the server: the contingency
// authoriser holds its key and the state's authority (`estado`) does not, the row
// `cstat` 100 with the processed document `xml` (root `proc`), emission type 7 in the
// document and its key, one printout, and nothing said of the server.
inline void ConfereEnviadoNaContingencia(const AutoridadeCTe &autorizador, const AutoridadeCTe &estado,
                                         const RoteiroDialogos &roteiro, const QString &chave, int cstat,
                                         const QByteArray &xml, const QByteArray &proc, size_t impressos)
{
    EXPECT_TRUE(roteiro.mostrados().isEmpty()) << roteiro.textos().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_TRUE(autorizador.conhece(chave.toLatin1()));
    EXPECT_FALSE(estado.conhece(chave.toLatin1()));
    EXPECT_EQ(cstat, 100);
    EXPECT_TRUE(xml.contains("<" + proc)) << xml.left(300).constData();
    EXPECT_EQ(chave.mid(34, 1), QStringLiteral("7"));
    EXPECT_EQ(TextosXPath(xml, "//c:ide/c:tpEmis", "c", "http://www.portalfiscal.inf.br/cte"),
              QStringList{QStringLiteral("7")});
    EXPECT_EQ(impressos, 1u);
}

} // namespace ChavesDaLojaCTe
