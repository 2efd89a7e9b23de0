/*
 * Checks how an authority's answer is matched to the stored document, and the texts and decisions
 * that follow. Most cases start from a protocol that agrees with the document and change one
 * thing, so a failure points to the rule that broke. The reasons built by MotivoSemProtocolo and
 * MotivoSemResposta are fed to AguardaConsulta, which must recognise them later from a stored row;
 * changing their wording therefore also affects which rows wait for a query.
 */
#include "dfe/xml/ZIDeProcDFe.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const QString Chave = QStringLiteral("42261212345678000195550010000001231000001238");
const QString Digest = QStringLiteral("q1w2e3r4t5y6u7i8o9p0AbCdEfG=");

// The authorisation of the document below, as the authority gives it.
TCamposProtocolo protocolo(int cStat)
{
    // Every field agrees with Documento below, so an unchanged protocol with status 100 or 150
    // authorises it.
    TCamposProtocolo p;
    p.cStat = cStat;
    p.chDFe = Chave;
    p.nProt = QStringLiteral("142260000012345");
    p.digVal = Digest;
    p.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    return p;
}

// Must stay below Chave and Digest: objects in one source file are initialised from top to bottom,
// and this one reads both.
const TDocumentoDoProtocolo Documento{Chave, Digest, TZIDeTipoAmbiente::taHomologacao};

struct Caso {
    const char *nome;
    // Kept apart from the status inside the protocol, since the two can disagree: an answer of 150
    // carrying a protocol of 100 authorises nothing.
    int cStat; // of the answer
    // Edits the copies of the protocol and the document before the check; empty means they are
    // used as they are.
    std::function<void(TCamposProtocolo &, TDocumentoDoProtocolo &)> muda;
    bool autoriza;
    // The authority authorised another document under the key: only another digest,
    // both known, everything else the document's.
    bool outroDocumento = false;
};

class AutorizaODocumento : public ::testing::TestWithParam<Caso>
{
};

TEST_P(AutorizaODocumento, SoComOProtocoloDoDocumento)
{
    const Caso &c = GetParam();
    TCamposProtocolo p = protocolo(c.cStat == 0 ? 100 : c.cStat);
    // A copy, so that what one case changes does not reach the next.
    TDocumentoDoProtocolo d = Documento;
    if (c.muda)
        c.muda(p, d);
    // Both questions are asked of the same input. No case expects yes to both, and many expect no
    // to both, such as a wrong key or a missing protocol number.
    EXPECT_EQ(ProtocoloDFe::AutorizaODocumento(p, c.cStat, d), c.autoriza);
    EXPECT_EQ(ProtocoloDFe::AutorizaOutroDocumento(p, c.cStat, d), c.outroDocumento) << "another document";
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AutorizaODocumento,
    ::testing::Values(
        Caso{"Autorizado", 100, {}, true},
        Caso{"ForaDoPrazo", 150, {}, true},
        Caso{"ChaveConsultadaSemDocumento", 100, [](auto &, auto &d) { d.digest.clear(); }, true},
        Caso{"OutraChave", 100, [](auto &p, auto &) { p.chDFe[43] = QLatin1Char('9'); }, false},
        Caso{"ChaveComPrefixo", 100, [](auto &p, auto &) { p.chDFe = QStringLiteral("NFe") + Chave; }, false},
        Caso{"OutroDigest", 100, [](auto &p, auto &) { p.digVal = QStringLiteral("outro="); }, false, true},
        Caso{"OutroDigestForaDoPrazo", 150, [](auto &p, auto &) { p.digVal = QStringLiteral("outro="); }, false, true},
        Caso{"OutroDigestSemDigestDoDocumento", 100,
             [](auto &p, auto &d) {
                 // With no digest on the document's side there is nothing to compare, so the key,
                 // environment, number and status are enough to authorise.
                 p.digVal = QStringLiteral("outro=");
                 d.digest.clear();
             },
             true},
        Caso{"OutroDigestDeOutraChave", 100,
             [](auto &p, auto &) {
                 // Index 43 is the last of the key's 44 characters, an 8 here. A protocol for
                 // another key says nothing about this one, so the different digest does not count
                 // as another document.
                 p.digVal = QStringLiteral("outro=");
                 p.chDFe[43] = QLatin1Char('9');
             },
             false},
        Caso{"OutroDigestDeOutroAmbiente", 100,
             [](auto &p, auto &) {
                 p.digVal = QStringLiteral("outro=");
                 p.tpAmb = TZIDeTipoAmbiente::taProducao;
             },
             false},
        Caso{"OutroDigestSemNumero", 100,
             [](auto &p, auto &) {
                 p.digVal = QStringLiteral("outro=");
                 p.nProt.clear();
             },
             false},
        Caso{"OutroDigestQueNaoAutoriza", 110,
             [](auto &p, auto &) {
                 // Status 110 does not authorise, so a different digest under it is not an
                 // authorisation of another document either.
                 p.digVal = QStringLiteral("outro=");
                 p.cStat = 110;
             },
             false},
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

// A document whose row holds these, once sent, may be at the authority: its key is
// queried before anything builds, replaces or deletes it.
struct CasoAguarda {
    const char *nome;
    int cStat;
    QString xMotivo;
    bool aguarda;
};

class AguardaConsulta : public ::testing::TestWithParam<CasoAguarda>
{
};

TEST_P(AguardaConsulta, SoOQueFoiSemDecisao)
{
    // Both the status and the reason are needed, because status 0 is shared by drafts, failures
    // before sending and answers that were lost.
    EXPECT_EQ(ProtocoloDFe::AguardaConsulta(GetParam().cStat, GetParam().xMotivo), GetParam().aguarda);
}

// "Falha na Transmissão" alone must not hold a row back: a refused connection starts with the same
// words as a missing answer, yet the document never left. Statuses 104, 105 and 204 wait for the
// query, while 539, also a duplicate but with a different key, does not.
INSTANTIATE_TEST_SUITE_P(
    Casos, AguardaConsulta,
    ::testing::Values(
        CasoAguarda{"SemResposta", 0, ProtocoloDFe::MotivoSemResposta(), true},
        CasoAguarda{"SemRespostaComACausa", 0, ProtocoloDFe::MotivoSemResposta(QStringLiteral("conexão encerrada")), true},
        CasoAguarda{"AutorizacaoSemOProtocolo", 0, ProtocoloDFe::MotivoSemProtocolo(100), true},
        CasoAguarda{"ForaDoPrazoSemOProtocolo", 0, ProtocoloDFe::MotivoSemProtocolo(150), true},
        CasoAguarda{"Duplicidade", 204, QStringLiteral("Rejeição: Duplicidade de NF-e"), true},
        CasoAguarda{"LoteEmProcessamento", 105, QStringLiteral("Lote em processamento"), true},
        CasoAguarda{"LoteProcessadoSemODocumento", 104, QStringLiteral("Lote processado"), true},
        // Never left, or the authority decided: built and sent as before.
        CasoAguarda{"Rascunho", 0, QString(), false},
        CasoAguarda{"FalhaAntesDoEnvio", 0, QStringLiteral("Falha na Transmissão: conexão recusada"), false},
        CasoAguarda{"FalhaSemCausa", 0, QStringLiteral("Falha na Transmissão"), false},
        CasoAguarda{"FalhaNaGeracao", 0, QStringLiteral("Falha na geração: schema"), false},
        CasoAguarda{"Rejeicao", 225, QStringLiteral("Rejeição: Falha no Schema XML"), false},
        CasoAguarda{"ConsumoIndevido", 656, QStringLiteral("Rejeição: Consumo Indevido"), false},
        CasoAguarda{"NaoConsta", 217, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ"), false},
        CasoAguarda{"ServicoParalisado", 108, QStringLiteral("Serviço Paralisado Momentaneamente"), false},
        CasoAguarda{"DuplicidadeDeOutraChave", 539, QStringLiteral("Rejeição: Duplicidade com diferença na chave"),
                    false},
        CasoAguarda{"Autorizado", 100, QStringLiteral("Autorizado o uso da NF-e"), false},
        // The reason alone tells nothing under another status.
        CasoAguarda{"MotivoSemRespostaSobOutroStatus", 225, ProtocoloDFe::MotivoSemResposta(), false}),
    [](const ::testing::TestParamInfo<CasoAguarda> &i) { return std::string(i.param.nome); });

// Only a row awaiting the query is held back by it; any other is only told that
// nothing stored changed.
TEST(TextoAutorizacaoDeOutroDocumento, DizOProtocoloESoOQueValeParaALinha)
{
    // The offset is three hours behind UTC, and the text must show 10:15:30 as given, with no
    // conversion to UTC or to the machine's own zone.
    const QDateTime quando(QDate(2026, 12, 12), QTime(10, 15, 30), QTimeZone(-3 * 3600));
    const QString inicio = QStringLiteral("A SEFAZ autorizou sob a chave ") + Chave
                           + QStringLiteral(" um documento que não é o guardado aqui (protocolo 142260000012345, de "
                                            "12/12/2026 10:15:30).\n");
    const struct {
        bool aguardaConsulta;
        QString efeito;
    } casos[] = {
        {true, QStringLiteral("Por isso o documento guardado não é enviado, gerado de novo nem excluído, e nada do "
                              "que está gravado foi alterado.")},
        {false, QStringLiteral("Nada do que está gravado foi alterado.")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.aguardaConsulta);
        const QString texto = ProtocoloDFe::TextoAutorizacaoDeOutroDocumento(
            Chave, QStringLiteral("142260000012345"), quando, c.aguardaConsulta);
        EXPECT_EQ(texto, inicio + c.efeito);
        // Sending again cannot help when the key is already taken by another document, so the text
        // must not suggest it, in any letter case.
        EXPECT_FALSE(texto.contains(QStringLiteral("tente de novo"), Qt::CaseInsensitive));
    }
}

TEST(MotivoSemResposta, DizQueODocumentoPodeEstarNaSefazEDepoisACausa)
{
    EXPECT_EQ(ProtocoloDFe::MotivoSemResposta(),
              QStringLiteral("Falha na Transmissão: sem resposta da SEFAZ, que pode ter recebido o documento; "
                             "consultar a chave"));
    // The cause is trimmed and its line break becomes a space, so the reason stays on one line. It
    // goes after the fixed text, which leaves the start intact for AguardaConsulta to recognise.
    EXPECT_EQ(ProtocoloDFe::MotivoSemResposta(QStringLiteral(" a conexão\ncaiu ")),
              ProtocoloDFe::MotivoSemResposta() + QStringLiteral(" - a conexão caiu"));
}

} // namespace
