/*
 * Drives the NF-e component through its public calls and checks what it refuses, what it fills in
 * and what it passes on. A recording subclass replaces the protected send and query steps, so
 * Enviar, EnviarEvento and Consultar run the component's own checks and then end in a counter or a
 * list of keys. Refusals are compared by their whole message text, so a changed wording fails a
 * test too. Each test builds its own component, but the steps inside a test build on each other:
 * later checks rely on the state and counts left by earlier calls.
 */
#include "AjudaComponente.h"

#include "nfe/danfe/ZIDeDFeDANFeReport.h"
#include "nfe/webservices/ZIDeNFeWebServices.h"
#include "testutil/Ambiente.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Turns a refusal into text that can be compared. Only EZIDeDFeException is caught; another
// exception type passes through and fails the test. When nothing is thrown the marker text comes
// back, so a missing refusal shows up as a mismatch.
QString MensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EZIDeDFeException &e) {
        return e.Message();
    }
    return QStringLiteral("<sem exceção>");
}

// A component whose services record what reaches them.
class ComponenteGravador : public TZIDeNFe
{
public:
    int lotesEnviados = 0;
    int eventosEnviados = 0;
    QStringList consultas;
    // What ConsultarProtocolo answers. A test clears it to play a query that finds no protocol.
    QString protocoloConsultado = QStringLiteral("141240000000001");

protected:
    bool EnviarLote(const QString &, bool, bool) override
    {
        ++lotesEnviados;
        return true;
    }
    bool EnviarLoteEvento(qint64) override
    {
        ++eventosEnviados;
        return true;
    }
    // Shares the list with ExecutarConsulta, so a test sees the number and order of queries
    // whichever path made them.
    QString ConsultarProtocolo(const QString &chave) override
    {
        consultas << chave;
        return protocoloConsultado;
    }
    // Reports failure on purpose: Consultar is expected to return true even when the query of a
    // note fails.
    bool ExecutarConsulta(const QString &chave, bool) override
    {
        consultas << chave;
        return false;
    }
};

// Stands in for a report, with one counter for the four print calls: it shows that something was
// printed, not which form was asked for.
class RelatorioFalso : public TZIDeDFeDANFeReport
{
public:
    int impressos = 0;
    void ImprimirDANFE(TNFe *) override { ++impressos; }
    void ImprimirDANFEPDF(TNFe *) override { ++impressos; }
    void ImprimirEVENTO(TNFe *) override { ++impressos; }
    void ImprimirEVENTOPDF(TNFe *) override { ++impressos; }
};

// A 44-digit access key. It embeds the issuer's CNPJ 11222333000181, model 55, series 001 and
// number 000002580, and ends in the check digit.
const QString kChave = QStringLiteral("41240111222333000181550010000025801876543210");

} // namespace

TEST(ComponenteNFe, LoteSemNotasOuComMaisDeCinquenta)
{
    ComponenteGravador c;
    EXPECT_EQ(MensagemDe([&] { c.Enviar(QStringLiteral("1")); }), QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
    // 51 is one above the limit of 50. The notes stay blank, so the count alone must cause the
    // refusal.
    for (int i = 0; i < 51; ++i)
        c.NotasFiscais().Add();
    EXPECT_EQ(MensagemDe([&] { c.Enviar(QStringLiteral("1")); }),
              QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"));
    // Refused before anything was signed or sent.
    for (int i = 0; i < 51; ++i)
        EXPECT_TRUE(c.NotasFiscais().Items(i)->XMLAssinado().isEmpty());
    EXPECT_EQ(c.lotesEnviados, 0);
}

TEST(ComponenteNFe, LimiteTratadoNoLogNaoSegueAdiante)
{
    // A log handler that takes the failure as handled gets no exception, and the
    // batch still goes nowhere.
    ComponenteGravador c;
    QStringList log;
    c.OnGerarLog = [&](const QString &linha, bool &tratado) {
        log << linha;
        tratado = true;
    };
    // No note was added, so this is the empty-batch refusal. Marked as handled, it comes back as
    // false instead of an exception.
    EXPECT_FALSE(c.Enviar(QStringLiteral("1")));
    // 21 events, one above the limit of 20, give the second refusal, this time on the event side.
    for (int i = 0; i < 21; ++i)
        c.EventoNFe().evento.New();
    EXPECT_FALSE(c.EnviarEvento(1));
    // The counters only go up, so a sum of zero proves that neither kind of batch was sent.
    EXPECT_EQ(c.lotesEnviados + c.eventosEnviados, 0);
    // One line for each refusal: the empty batch and the 21 events.
    EXPECT_EQ(log.size(), 2);
}

TEST(ComponenteNFe, LoteDeEventosLimitadoAVinte)
{
    ComponenteGravador c;
    EXPECT_EQ(MensagemDe([&] { c.EnviarEvento(1); }), QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    for (int i = 0; i < 21; ++i)
        c.EventoNFe().evento.New();
    EXPECT_EQ(MensagemDe([&] { c.EnviarEvento(1); }),
              QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21"));
    // No event was touched.
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(c.EventoNFe().evento.GetItem(i)->infEvento.nSeqEvento, 0);
    EXPECT_EQ(c.eventosEnviados, 0);
}

TEST(ComponenteNFe, EventoCompletadoPelaNotaCarregada)
{
    ComponenteGravador c;
    c.Configuracoes().WebServices().setAmbiente(TZIDeTipoAmbiente::taProducao);
    NotaFiscal *nota = c.NotasFiscais().Add();
    nota->NFe().infNFe.Id = QStringLiteral("NFe") + kChave;
    nota->NFe().emit.CNPJCPF = QStringLiteral("11222333000181");

    // The reference is read again after each send, so the component has to complete the event in
    // place, not in a copy of it.
    auto &inf = c.EventoNFe().evento.New()->infEvento;
    inf.tpEvento = TZIDeTipoEvento::teCancelamento;
    EXPECT_TRUE(c.EnviarEvento(7));
    EXPECT_EQ(inf.nSeqEvento, 1);
    EXPECT_EQ(inf.tpAmb, TZIDeTipoAmbiente::taProducao);
    EXPECT_EQ(inf.CNPJCPF, QStringLiteral("11222333000181"));
    // The note's Id is "NFe" plus the key; the event must receive the 44 digits without that
    // prefix.
    EXPECT_EQ(inf.chNFe, kChave);
    // The note had no protocol: one query by key gave it.
    EXPECT_EQ(c.consultas, QStringList{kChave});
    EXPECT_EQ(inf.detEvento.nProt, QStringLiteral("141240000000001"));
    EXPECT_EQ(c.EventoNFe().idLote, 7);

    // A note with its protocol needs no query.
    c.consultas.clear();
    nota->NFe().protNFe.nProt = QStringLiteral("141240000000099");
    // Empties what the first send wrote, so the protocol checked below has to come from the second
    // send.
    inf.detEvento.nProt.clear();
    EXPECT_TRUE(c.EnviarEvento(8));
    EXPECT_TRUE(c.consultas.isEmpty());
    EXPECT_EQ(inf.detEvento.nProt, QStringLiteral("141240000000099"));
}

TEST(ComponenteNFe, EventoDeChaveNaoCarregada)
{
    ComponenteGravador c;
    c.NotasFiscais().Add()->NFe().infNFe.Id = QStringLiteral("NFe") + kChave;
    // Same issuer and series as kChave, but number 2581 instead of 2580, which also changes the
    // check digit from 0 to 9.
    const QString outra = QStringLiteral("41240111222333000181550010000025811876543219");
    c.EventoNFe().evento.New()->infEvento.chNFe = outra;
    EXPECT_EQ(MensagemDe([&] { c.EnviarEvento(1); }),
              QStringLiteral("Não existe NFe com a chave [") + outra + QStringLiteral("] carregada"));
    EXPECT_EQ(c.eventosEnviados, 0);

    // With no note loaded, the event goes with the fields it already has.
    ComponenteGravador vazio;
    auto &inf = vazio.EventoNFe().evento.New()->infEvento;
    inf.chNFe = outra;
    // The same key was refused above because a loaded note failed to match it. With an empty list
    // there is nothing to match against, so the send goes through.
    EXPECT_TRUE(vazio.EnviarEvento(1));
    // No note can supply the issuer, so the field stays empty, while the sequence number still
    // goes from 0 to 1.
    EXPECT_TRUE(inf.CNPJCPF.isEmpty());
    EXPECT_EQ(inf.nSeqEvento, 1);
}

// The key as typed: its characters name the note (a leading family name dropped), and
// a text without any names none, so the loaded note's key is taken.
TEST(ComponenteNFe, ChaveDoEventoPelosSeusCaracteres)
{
    ComponenteGravador c;
    NotaFiscal *nota = c.NotasFiscais().Add();
    nota->NFe().infNFe.Id = QStringLiteral("NFe") + kChave;
    auto &inf = c.EventoNFe().evento.New()->infEvento;
    inf.chNFe = QStringLiteral("NFe");
    EXPECT_TRUE(c.EnviarEvento(1));
    EXPECT_EQ(inf.chNFe, kChave);

    const QString outra = QStringLiteral("41240111222333000181550010000025811876543219");
    // A space and the prefix come before the key. The message below shows the bare digits, so both
    // must be dropped before the lookup.
    inf.chNFe = QStringLiteral(" NFe") + outra;
    EXPECT_EQ(MensagemDe([&] { c.EnviarEvento(2); }),
              QStringLiteral("Não existe NFe com a chave [") + outra + QStringLiteral("] carregada"));
    // The one send counted is the first call; the refused second call adds nothing.
    EXPECT_EQ(c.eventosEnviados, 1);
}

// A cancellation whose protocol no query gives is refused naming the key and the
// authority's reason the query left.
TEST(ComponenteNFe, CancelamentoSemProtocoloDizOMotivo)
{
    ComponenteGravador c;
    c.NotasFiscais().Add()->NFe().infNFe.Id = QStringLiteral("NFe") + kChave;
    c.protocoloConsultado.clear();
    // Set by hand because the overridden query does not touch them. Status and reason must end up
    // in the refusal as "217 - Rejeicao: ...".
    c.WebServices().Consulta().cStat = 217;
    c.WebServices().Consulta().xMotivo = QStringLiteral("Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    c.EventoNFe().evento.New()->infEvento.tpEvento = TZIDeTipoEvento::teCancelamento;
    EXPECT_EQ(MensagemDe([&] { c.EnviarEvento(1); }),
              QStringLiteral("Não foi possível obter o protocolo de autorização da NF-e [") + kChave
                  + QStringLiteral("] para o cancelamento: 217 - Rejeicao: NF-e nao consta na base de dados da SEFAZ"));
    // The query was tried once before the refusal, and was not repeated.
    EXPECT_EQ(c.consultas, QStringList{kChave});
    EXPECT_EQ(c.eventosEnviados, 0);
}

TEST(ComponenteNFe, ConsultaPorChaveOuPelasNotas)
{
    ComponenteGravador c;
    EXPECT_EQ(MensagemDe([&] { c.Consultar(); }), QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"));
    const QString outra = QStringLiteral("41240111222333000181550010000025811876543219");
    c.NotasFiscais().Add()->NFe().infNFe.Id = QStringLiteral("NFe") + kChave;
    c.NotasFiscais().Add()->NFe().infNFe.Id = QStringLiteral("NFe") + outra;
    // Each loaded note is queried by its key; a failed query does not fail the call.
    EXPECT_TRUE(c.Consultar());
    EXPECT_EQ(c.consultas, (QStringList{kChave, outra}));
    // A key given drops the loaded notes and is queried once.
    c.consultas.clear();
    // This key belongs to one of the two loaded notes, and the list still goes from two to none.
    EXPECT_TRUE(c.Consultar(kChave));
    EXPECT_EQ(c.NotasFiscais().Count(), 0);
    EXPECT_EQ(c.consultas, QStringList{kChave});
}

TEST(ComponenteNFe, LigacaoNosDoisSentidosComODANFE)
{
    // Declared outside the block so that both reports outlive the component, whose destruction
    // must clear the pointer r2 holds.
    RelatorioFalso r1, r2;
    {
        TZIDeNFe c;
        EXPECT_EQ(MensagemDe([&] { c.ImprimirEvento(); }), QStringLiteral("Componente DANFE não associado."));
        // Linking from the component's side must set the report's pointer as well.
        c.SetDANFE(&r1);
        EXPECT_EQ(r1.ZIDeNFe(), &c);
        // Linking from the report's side replaces r1, which must then let go of the component.
        r2.SetZIDeNFe(&c);
        EXPECT_EQ(c.DANFE(), &r2);
        EXPECT_EQ(r1.ZIDeNFe(), nullptr);
        c.ImprimirEvento();
        EXPECT_EQ(r2.impressos, 1);
    }
    // The component is gone: the report no longer points at it.
    EXPECT_EQ(r2.ZIDeNFe(), nullptr);

    // The opposite order of destruction: the report dies first, and the component must not keep a
    // dangling pointer to it.
    TZIDeNFe c;
    {
        RelatorioFalso temporario;
        c.SetDANFE(&temporario);
    }
    EXPECT_EQ(c.DANFE(), nullptr);
}

TEST(ComponenteNFe, StatusAvisaSoQuandoMuda)
{
    TZIDeNFe c;
    int avisos = 0;
    c.OnStatusChange = [&] { ++avisos; };
    // Three calls but two changes: the first leaves the initial status, the second repeats it and
    // stays silent, the third moves on. Hence two notices.
    c.SetStatus(TStatusNFe::stNFeConsulta);
    c.SetStatus(TStatusNFe::stNFeConsulta);
    c.SetStatus(TStatusNFe::stIdle);
    EXPECT_EQ(avisos, 2);
}

TEST(ComponenteNFe, ContingenciaSVCUsaASecaoDoServicoVirtual)
{
    TZIDeNFe c;
    c.Configuracoes().Arquivos().setPathSchemas(Ambiente::pastaRecursos() + QStringLiteral("/schemas/nfe"));
    c.Configuracoes().WebServices().SetUF(QStringLiteral("PR"));
    c.Configuracoes().WebServices().setAmbiente(TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(c.ServicoDoLayout(TLayOut::LayNfeStatusServico).url,
              QStringLiteral("https://homologacao.nfe.sefa.pr.gov.br/nfe/NFeStatusServico4"));
    // The state remains PR and only the emission form changes, so the new address below comes from
    // the contingency choice alone.
    c.Configuracoes().Geral().setFormaEmissao(TZIDeTipoEmissao::teSVCRS);
    const TServicoLayout s = c.ServicoDoLayout(TLayOut::LayNfeStatusServico);
    EXPECT_EQ(s.url, QStringLiteral("https://nfe-homologacao.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx"));
    EXPECT_DOUBLE_EQ(s.versao, 4.0);
}

TEST(ComponenteNFe, PerguntasDaFamilia)
{
    TZIDeNFe c;
    EXPECT_EQ(c.NomeSchemaDoServico(QStringLiteral("NfeAutorizacao")), QStringLiteral("Nfe"));
    // A service entry without a schema answers with an empty name, not an error.
    EXPECT_EQ(c.NomeSchemaDoServico(QStringLiteral("URL-QRCode")), QString());
    EXPECT_EQ(c.ObterNamespaceURI(), QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
    EXPECT_TRUE(TZIDeNFe::UsaAutorizacao(TpcnVersaoDF::ve400, TpcnModeloDF::moNFCe, 13));
    // Differs from the call above only in the version, and from the one below only in the model:
    // at 3.10 the NFC-e gets false where the NF-e gets true.
    EXPECT_FALSE(TZIDeNFe::UsaAutorizacao(TpcnVersaoDF::ve310, TpcnModeloDF::moNFCe, 13));
    EXPECT_TRUE(TZIDeNFe::UsaAutorizacao(TpcnVersaoDF::ve310, TpcnModeloDF::moNFe, 13));
    EXPECT_FALSE(TZIDeNFe::UsaAutorizacao(TpcnVersaoDF::ve300, TpcnModeloDF::moNFe, 41));
    EXPECT_TRUE(TZIDeNFe::CStatCancelado(155));
    EXPECT_FALSE(TZIDeNFe::CStatConfirmado(101));
}
