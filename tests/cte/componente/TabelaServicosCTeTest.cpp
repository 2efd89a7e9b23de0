// The services table the program ships: every service the CT-e component calls in the
// 4.00 layout is found, for each model, state (and contingency place) and environment,
// with no override file, and the version found is the one the request will carry.
#include "AjudaComponenteCTe.h"

#include "testutil/Ambiente.h"

#include <gtest/gtest.h>

#include <QUrl>

using namespace cte;

namespace {

const char *const kUFs[] = {"RO", "AC", "AM", "RR", "PA", "AP", "TO", "MA", "PI", "CE", "RN", "PB", "PE", "AL",
                            "SE", "BA", "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "MS", "MT", "GO", "DF"};

struct Servico {
    const char *chave;
    double versao;       // the version found
    bool soEstados;      // not looked up under the contingency places
};

struct Modelo {
    const char *prefixo;
    const char *recepcao; // the model's own send service
};

const Modelo kModelos[] = {{"CTe", "CTeRecepcaoSinc"},
                           {"CTeOS", "CTeRecepcaoOS"},
                           {"GTVe", "CTeRecepcaoGTVe"},
                           {"CTeSimp", "CTeRecepcaoSimp"}};

// What the component asks the table for in the 4.00 layout (voiding is refused in 4.00
// before any look-up; the registry query carries the registry's own 2.00 request).
const Servico kServicos[] = {
    {"CTeStatusServico", 4.00, false},     {"CTeConsultaProtocolo", 4.00, false},
    {"RecepcaoEvento", 4.00, false},       {"RecepcaoEventoAN", 4.00, true},
    {"CTeConsultaCadastro", 2.00, true},   {"URL-QRCode", 0, false},
    {"URL-ConsultaCTe", 0, false},
};

class TabelaServicosCTe : public ::testing::TestWithParam<Modelo>
{
};

void Conferir(TZIDeCTe &c, const QString &prefixo, const QString &lugar, TZIDeTipoAmbiente amb,
              const QString &chave, double pedida, double esperada)
{
    SCOPED_TRACE((prefixo + QLatin1Char('_') + lugar + QLatin1String(amb == TZIDeTipoAmbiente::taProducao ? "_P " : "_H ") + chave)
                     .toStdString());
    double v = pedida;
    QString url;
    try {
        c.LocalizarURLServico(prefixo, lugar, amb, chave, v, url);
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
        return;
    }
    const QUrl u(url);
    EXPECT_TRUE(u.isValid() && (u.scheme() == QLatin1String("https") || u.scheme() == QLatin1String("http"))
                && !u.host().isEmpty())
        << url.toStdString();
    if (esperada > 0) {
        EXPECT_DOUBLE_EQ(v, esperada);
        EXPECT_EQ(u.scheme(), QStringLiteral("https")) << url.toStdString();
    }
}

TEST_P(TabelaServicosCTe, CadaServicoEmCadaLugarEAmbiente)
{
    const Modelo &m = GetParam();
    TZIDeCTe c; // no services file: the shipped table
    c.Configuracoes().Arquivos().setPathSchemas(Ambiente::pastaRecursos() + QStringLiteral("/schemas/cte"));
    const QString prefixo = QString::fromLatin1(m.prefixo);
    QStringList lugares;
    for (const char *uf : kUFs)
        lugares << QString::fromLatin1(uf);
    const QStringList contingencia{QStringLiteral("SVC-RS"), QStringLiteral("SVC-SP")};
    for (const TZIDeTipoAmbiente amb : {TZIDeTipoAmbiente::taProducao, TZIDeTipoAmbiente::taHomologacao}) {
        for (const QString &lugar : lugares + contingencia) {
            const bool estado = !contingencia.contains(lugar);
            Conferir(c, prefixo, lugar, amb, QString::fromLatin1(m.recepcao), 4.00, 4.00);
            for (const Servico &s : kServicos)
                if (estado || !s.soEstados)
                    Conferir(c, prefixo, lugar, amb, QString::fromLatin1(s.chave), 4.00, s.versao);
        }
        // Document distribution lives in the national environment only.
        Conferir(c, QStringLiteral("CTe"), QStringLiteral("AN"), amb, QStringLiteral("CTeDistribuicaoDFe"), 1.00,
                 1.00);
    }
}

INSTANTIATE_TEST_SUITE_P(Modelos, TabelaServicosCTe, ::testing::ValuesIn(kModelos),
                         [](const ::testing::TestParamInfo<Modelo> &i) { return std::string(i.param.prefixo); });

} // namespace
