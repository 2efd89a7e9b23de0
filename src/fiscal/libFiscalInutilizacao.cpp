// Operations on whole NF rows: number voiding, cloning, item copies, deletion and
// the registration of a key issued elsewhere (with its note fetched from the
// national distribution).
#include "fiscal/libFiscal.h"

#include "FiscalDocumentos.h"
#include "database/QVDB.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "nfe/NotasFiscais.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/webservices/ZIDeNFeWebServices.h"
#include "platform/sql/GuardaTransacao.h"

#include <QRegularExpression>

using namespace FiscalDocumentos;

namespace {

const QString JustificativaInutilizacao =
    QStringLiteral("Erro na autorização, a nota será re-transmitida com outra numeração.");

// The protocol of an earlier voiding at the end of a 563 reason: the last run of
// 15 digits, followed by at most one closing character.
QString protocoloDoMotivo(const QString &motivo)
{
    static const QRegularExpression re(QStringLiteral("(?<![0-9])([0-9]{15})[^0-9]?$"));
    return re.match(motivo.trimmed()).captured(1);
}

struct TabelaLateral {
    const char *tabela;
    const char *colunas;
};

// The side rows a clone receives, in copy order (duplicates, events and
// correction letters stay with the source NF).
const TabelaLateral TabelasLaterais[] = {
    {"NF_ENDERECOS", "TIPO, CNPJCPF, IE, XNOME, XLGR, NRO, XCPL, XBAIRRO, CMUN, XMUN, UF, CEP, FONE"},
    {"NF_FRETE", "MODFRETE, CNPJCPF, XNOME, IE, XENDER, XMUN, UF, VEIC_PLACA, VEIC_UF, VEIC_RNTC"},
    {"NF_PAG", "TPAG, VPAG, TBAND, CAUT, VTROCO"},
    {"NF_REBOQUE", "UF, PLACA, RNTC"},
    {"NF_REF", "CHAVE"},
    {"NF_REF_PROD", "CUF, AAMM, CNPJCPF, IE, SERIE, NNF"},
    {"NF_VOLUMES", "QVOL, ESP, MARCA, NVOL, PESOL, PESOB"},
};

} // namespace

bool TFiscal::InutilizarNF()
{
    const TChavesDaLoja chaves(config()); // the shop's switches as stored now, for the whole road
    TDataModulo &d = dm();
    TFbQuery &q = d.Consulta(QStringLiteral("SELECT SERIE, NNF, MOD FROM NF WHERE ID = :ID"), {{"ID", ID_NF}},
                           QStringLiteral("Erro ao inutilizar a NF!\r"));
    if (q.eof()) {
        TQVBase::Aviso(QStringLiteral("NF não encontrada!"));
        return false;
    }
    bool okSerie = false, okNumero = false;
    SERIE = q.campo(QStringLiteral("SERIE")).asString().trimmed().toInt(&okSerie);
    NNF = q.campo(QStringLiteral("NNF")).asString().trimmed().toInt(&okNumero);
    Modelo = q.campo(QStringLiteral("MOD")).asInteger();
    d.Query().fecha();
    if (!okSerie || !okNumero || NNF <= 0) {
        TQVBase::Aviso(QStringLiteral("Série ou número da NF inválido!"));
        return false;
    }
    // The row the voiding is decided on; its answer is stored only over it.
    const TEstadoNF lido = LerEstado();
    const QString refazer = ConfiraERefaca(QStringLiteral("inutilize-a"));

    TConfig &cfg = config();
    // Decided again with the row locked, right before the call: the list decided on
    // the row it showed, and another terminal may have sent or printed it since.
    // The customer holds the contingency NFC-e of this number: it must still be sent
    // as it is, so its number is never voided; nor is a settled note's.
    const auto recusa = [&cfg](const TEstadoNF &e) -> QString {
        if (ChaveEntregue(e) == 99)
            return QStringLiteral("Esta NFC-e foi emitida em contingência e já foi entregue ao cliente com a sua "
                                  "chave: a numeração não pode ser inutilizada.\r")
                   + (cfg.NF_Contigencia() ? QStringLiteral("Transmita-a quando a contingência for desligada.")
                                           : QStringLiteral("Transmita-a agora: a contingência já está desligada."));
        return MotivoNotaDecidida(e.CSTAT);
    };
    if (!MoverEstado(lido, {}, refazer, recusa))
        return false;
    TZIDeNFe nfe;
    ConfigurarNFe(nfe);
    QString falha;
    try {
        nfe.WebServices().InutilizarNumeracao(cfg.CNPJEmissor(), JustificativaInutilizacao, Agora().date().year(),
                                              Modelo, SERIE, NNF, NNF);
    } catch (const std::exception &e) {
        falha = TQVBase::TextoDoErro(e, QStringLiteral("NF %1 (inutilização)").arg(ID_NF));
    }
    const TNFeInutilizacao &inu = nfe.WebServices().Inutilizacao();
    int cstat = inu.cStat;
    QString nprot = inu.nProt, xmotivo = inu.xMotivo;
    if (cstat == 563) {
        // Voided before: the reason ends with that voiding's protocol.
        nprot = protocoloDoMotivo(xmotivo);
        if (nprot.isEmpty())
            cstat = 0;
        else {
            cstat = 102;
            xmotivo = QStringLiteral("Numeração Inutilizada!");
        }
    }
    if (cstat != 102) {
        // Nothing is stored: the NF keeps its status and its sale.
        QString causa = inu.cStat != 0 ? QString::number(inu.cStat) + QStringLiteral(" - ") + inu.xMotivo : falha;
        if (causa.trimmed().isEmpty())
            causa = QStringLiteral("sem resposta do serviço");
        TQVBase::Aviso(QStringLiteral("Não foi possível inutilizar a numeração da NF!\r") + causa);
        return false;
    }
    // The number is voided at the authority; the row takes it only while it still
    // holds what was read (another terminal's answer stored meanwhile stays). Voided
    // but not stored, the number is stored by the next voiding: the authority answers
    // that it was voided before, with the protocol.
    TOpcoesMovimento opcoes;
    opcoes.respostaNaoGravada = QStringLiteral("A numeração foi inutilizada na SEFAZ, mas isso não foi gravado nesta "
                                               "NF: use \"Inutilizar\" de novo para gravá-lo.");
    if (!MoverEstado(
            lido,
            [&] {
                d.Comando(QStringLiteral("UPDATE NF SET ID_VENDA = NULL, CSTAT = :CSTAT, NPROT = :NPROT, XMOTIVO = "
                                         ":XMOTIVO WHERE ID = :ID"),
                          {{"CSTAT", cstat}, {"NPROT", nprot}, {"XMOTIVO", xmotivo.left(255)}, {"ID", ID_NF}},
                          QStringLiteral("Erro ao inutilizar a NF!\r"));
            },
            refazer, {}, opcoes))
        return false;
    CSTAT = cstat;
    NPROT = nprot;
    XMOTIVO = xmotivo;
    return true;
}

bool TFiscal::ClonarNF()
{
    const int origem = ID_NF;
    TDataModulo &d = dm();
    TConfig &cfg = config();
    TFbQuery &q = d.Consulta(QStringLiteral("SELECT MOD FROM NF WHERE ID = :ID"), {{"ID", origem}},
                           QStringLiteral("Erro ao clonar NF!\r"));
    if (q.eof()) {
        TQVBase::Aviso(QStringLiteral("NF não encontrada!"));
        return false;
    }
    // The copy is numbered in its own model's series, whatever the caller set.
    const int modelo = q.campo(QStringLiteral("MOD")).asInteger();
    d.Query().fecha();
    if (modelo != 55 && modelo != 65)
        throw ErroBanco(QStringLiteral("Erro ao clonar NF!\rO Modelo ") + QString::number(modelo)
                        + QStringLiteral(" para NF é inválido!"));
    const int serie = modelo == 55 ? cfg.SerieNotaFiscal55() : cfg.SerieNotaFiscal65();

    // The whole copy is one unit of work: a failure leaves no half copy and gives
    // the number back.
    for (int tentativa = 1;; ++tentativa) {
        try {
            TGuardaTransacao guarda(d.Transacao());
            const int numero = reservaNumeroLivre(d, cfg, modelo, serie, QStringLiteral("Erro ao clonar NF!\r"));
            const QDateTime agora = Agora();
            const int novo =
                d.Comando(QStringLiteral(
                            "INSERT INTO NF (CNF, CRT, ID_CLIENTE, ID_VENDA, CHAVE, NATOP, \"MOD\", SERIE, NNF, "
                            "DATA_EMISSAO, HORA_EMISSAO, DATA_SAI_ENT, HORA_SAI_ENT, TPNF, IDDEST, FINNFE, INDFINAL, "
                            "INDPRESS, INDINTERMED, CNPJ_INTERMED, IDCADINTTRAN, INFADFISCO, INFCPL, XNEMP, XPED, CSTAT, "
                            "NPROT, LEI_TRANSP_FISCAL, XMOTIVO, XML, VPROD, VDESC, VSEG, VFRETE, VOUTRO, VST, MODFRETE) "
                            "SELECT CAST(:CNF AS INTEGER), CRT, ID_CLIENTE, NULL, '', NATOP, MOD, "
                            "CAST(:SERIE AS VARCHAR(3)) AS SERIE, CAST(:NNF AS VARCHAR(9)) AS NNF, CAST(:DATA AS DATE), "
                            "CAST(:HORA AS TIME), CAST(:DATA AS DATE), CAST(:HORA AS TIME), TPNF, IDDEST, FINNFE, "
                            "INDFINAL, INDPRESS, INDINTERMED, CNPJ_INTERMED, IDCADINTTRAN, INFADFISCO, INFCPL, XNEMP, "
                            "XPED, 0, '', LEI_TRANSP_FISCAL, '', NULL, VPROD, VDESC, VSEG, VFRETE, VOUTRO, VST, "
                            "COALESCE(MODFRETE, 9) FROM NF WHERE ID = :ID_CLONE RETURNING(ID)"),
                        {{"CNF", novoCodigoNumerico(numero)}, {"SERIE", QString::number(serie)},
                         {"NNF", QString::number(numero)}, {"DATA", agora.date()}, {"HORA", agora.time()},
                         {"ID_CLONE", origem}},
                        QStringLiteral("Erro ao clonar NF!\r"))
                    .campo(QStringLiteral("ID"))
                    .asInteger();

            for (const TabelaLateral &tl : TabelasLaterais) {
                const QString tabela = QString::fromLatin1(tl.tabela);
                const QStringList colunas = QString::fromLatin1(tl.colunas).split(QStringLiteral(", "));
                TMemDataset linhas;
                linhas.copiaDe(d.Consulta(QStringLiteral("SELECT %1 FROM %2 WHERE ID_NF = :ID_ANTIGO")
                                            .arg(colunas.join(QStringLiteral(", ")), tabela),
                                        {{"ID_ANTIGO", origem}}, QStringLiteral("Erro ao buscar %1!\r").arg(tabela)));
                d.Query().fecha();
                const QString insere = QStringLiteral("INSERT INTO %1 (ID_NF, %2) VALUES (:ID_NF, :%3)")
                                           .arg(tabela, colunas.join(QStringLiteral(", ")),
                                                colunas.join(QStringLiteral(", :")));
                for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
                    TParametros p{{QStringLiteral("ID_NF"), novo}};
                    for (const QString &c : colunas)
                        p.append({c, linhas.campo(c)});
                    d.Comando(insere, p, QStringLiteral("Erro clonar %1!\r").arg(tabela));
                }
            }

            TMemDataset itens;
            LimparCampos();
            ID_NF = origem;
            ListarItens(itens);
            d.Query().fecha();
            for (itens.primeiro(); !itens.eof(); itens.proximo())
                DuplicarItem(novo, itens.campo(QStringLiteral("ID")).asInteger());

            guarda.commit();
            LimparCampos();
            ID_NF = novo;
            Modelo = modelo;
            SERIE = serie;
            NNF = numero;
            return true;
        } catch (const ErroBanco &e) {
            // Another terminal took the number between the check and the insert.
            if (!violacaoUnica(e) || tentativa >= 5)
                throw;
        }
    }
}

int TFiscal::DuplicarItem(int idNF, int idItem)
{
    TDataModulo &d = dm();
    TGuardaTransacao guarda(d.Transacao());
    LimparCampos();
    ID_Item = idItem;
    CarregarItem();
    // The IPI base and value travel with the item too.
    CarregarIPI();
    ID_NF = idNF;
    const int novo = InserirItem();

    auto copia = [&](auto carrega, auto salva) {
        LimparCampos();
        ID_NF = idNF;
        ID_Item = idItem;
        (this->*carrega)();
        ID_Item = novo;
        (this->*salva)();
    };
    copia(&TFiscal::CarregarCOFINS, &TFiscal::SalvarCOFINS);
    copia(&TFiscal::CarregarCombustivel, &TFiscal::SalvarCombustivel);
    {
        LimparCampos();
        ID_Item = idItem;
        TMemDataset origens;
        ListarOrigensCombustivel(origens);
        d.Query().fecha();
        for (origens.primeiro(); !origens.eof(); origens.proximo()) {
            LimparCampos();
            ID_Item = novo;
            INDIMPORT = origens.campo(QStringLiteral("INDIMPORT")).asInteger();
            CUFORIG = origens.campo(QStringLiteral("CUFORIG")).asInteger();
            PORIG = origens.campo(QStringLiteral("PORIG")).asCurrency();
            InserirOrigemCombustivel();
        }
    }
    copia(&TFiscal::CarregarICMS, &TFiscal::SalvarICMS);
    copia(&TFiscal::CarregarICMSInterestadual, &TFiscal::SalvarICMSInterestadual);
    copia(&TFiscal::CarregarPIS, &TFiscal::SalvarPIS);
    copia(&TFiscal::CarregarVeiculoNovo, &TFiscal::SalvarVeiculoNovo);
    guarda.commit();
    LimparCampos();
    ID_NF = idNF;
    ID_Item = novo;
    return novo;
}

void TFiscal::ExcluirNF()
{
    dm().Comando(QStringLiteral("DELETE FROM NF WHERE ID = :ID"), {{"ID", ID_NF}},
            QStringLiteral("Erro ao excluir NF!\r"));
}

QString TFiscal::MotivoNaoExcluir(const TEstadoNF &estado)
{
    // A contingency NFC-e has been printed and handed to the customer: it must still
    // reach the authority, so it is never deleted. Its stored row and document tell
    // it, also once an answer has replaced its 99.
    if (ChaveEntregue(estado) == 99)
        return QStringLiteral("NFC-e emitida em contingência já foi entregue ao cliente e precisa ser transmitida: "
                              "não pode ser excluída!");
    return MotivoNotaDecidida(estado.CSTAT);
}

bool TFiscal::ExcluirNF(const TEstadoNF &lido)
{
    // A document that went to the authority without a decision on it may be
    // authorised there: the row goes only once the authority says it does not know
    // its key (one query; its decision, when it has one, is stored instead).
    if (MotivoNaoExcluir(lido).isEmpty() && AguardaConsulta(lido)
        && consultaADuvida(lido, QStringLiteral("Nada foi excluído")) != TRespostaDaChave::Desconhecida)
        return false;
    // The operator confirmed the deletion of the row as it was read before the
    // question; another terminal may have printed or sent it while the question was
    // open. The rules are decided again on the locked row.
    return MoverEstado(
        lido, [this] { ExcluirNF(); },
        ConfiraERefaca(QStringLiteral("exclua-a")),
        [](const TEstadoNF &e) { return MotivoNaoExcluir(e); });
}

void TFiscal::RegistrarNFPorChave()
{
    CHAVE = CHAVE.trimmed();
    if (!chaveValida(CHAVE)) {
        TQVBase::Aviso(QStringLiteral("Chave de acesso inválida!"));
        return;
    }
    TDataModulo &d = dm();
    TFbQuery &q = d.Consulta(QStringLiteral("SELECT ID FROM NF WHERE CHAVE = :CHAVE"), {{"CHAVE", CHAVE}},
                           QStringLiteral("Erro ao buscar a chave!\r"));
    if (!q.eof()) {
        ID_NF = q.campo(QStringLiteral("ID")).asInteger();
        d.Query().fecha();
        TQVBase::Aviso(QStringLiteral("A chave já consta no banco de dados!"));
        return;
    }
    ID_NF = d.Comando(QStringLiteral("INSERT INTO NF (CHAVE, MOD, SERIE, NNF, DATA_EMISSAO, HORA_EMISSAO, CSTAT, NPROT, "
                                   "XMOTIVO) VALUES (:CHAVE, :MOD, :SERIE, :NNF, :DATA_EMISSAO, :HORA_EMISSAO, :CSTAT, "
                                   ":NPROT, :XMOTIVO) RETURNING(ID)"),
                    {{"CHAVE", CHAVE}, {"MOD", Modelo}, {"SERIE", QString::number(SERIE)},
                     {"NNF", QString::number(NNF)}, {"DATA_EMISSAO", DATA_EMISSAO},
                     {"HORA_EMISSAO", HORA_EMISSAO.time()}, {"CSTAT", CSTAT}, {"NPROT", NPROT},
                     {"XMOTIVO", XMOTIVO.left(255)}},
                    QStringLiteral("Erro ao registrar a chave!\r"))
                .campo(QStringLiteral("ID"))
                .asInteger();
    // The registration stands on its own; the note is fetched when the national
    // distribution has it (a failure is reported and the row waits for a query).
    try {
        BaixarNFPorChave();
    } catch (const std::exception &e) {
        TQVBase::Aviso(QStringLiteral("Chave registrada, mas a nota não pôde ser obtida pela distribuição de DF-e!\r")
                       + TQVBase::TextoDoErro(e, QStringLiteral("Chave %1").arg(CHAVE)));
    }
}

bool TFiscal::BaixarNFPorChave()
{
    const int idNF = ID_NF;
    const QString chave = CHAVE.trimmed();
    if (!chaveValida(chave)) {
        TQVBase::Aviso(QStringLiteral("Chave de acesso inválida!"));
        return false;
    }
    TConfig &cfg = config();
    // The row the fetched note is stored over: as it is before the call.
    ID_NF = idNF;
    const TEstadoNF lido = LerEstado();
    TZIDeNFe nfe;
    Modelo = chave.mid(20, 2).toInt();
    ConfigurarNFe(nfe);
    TDistribuicaoDFe &dist = nfe.WebServices().DistribuicaoDFe();
    dist.cUFAutor = cfg.CodUFEmissor();
    dist.CNPJCPF = cfg.CNPJEmissor();
    dist.chNFe = chave;
    dist.ultNSU.clear();
    dist.NSU.clear();
    if (!dist.Executar()) {
        TQVBase::Aviso(QStringLiteral("A distribuição de DF-e não devolveu a nota da chave ") + chave
                       + QStringLiteral("!\r") + QString::number(dist.retDistDFeInt().cStat) + QStringLiteral(" - ")
                       + dist.retDistDFeInt().xMotivo);
        return false;
    }
    // Only the note of this very key is taken, and an authorisation (100, 150) only
    // with the protocol of that very document: its key, digest and environment.
    const TdocZipCollection &docs = dist.retDistDFeInt().docZip();
    for (int i = 0; i < docs.Count(); ++i) {
        const TdocZipCollectionItem &doc = *docs.GetItem(i);
        if (doc.schema != TSchemaDFe::schprocNFe || doc.XML.isEmpty())
            continue;
        TZIDeNFe leitura;
        if (!leitura.NotasFiscais().LoadFromString(doc.XML) || leitura.NotasFiscais().Count() != 1)
            continue;
        const NotaFiscal &nota = *leitura.NotasFiscais().Items(0);
        const TProcNFe &prot = nota.NFe().protNFe;
        if (nota.NumID() != chave || prot.chNFe != chave || prot.nProt.trimmed().isEmpty())
            continue;
        if ((prot.cStat == 100 || prot.cStat == 150)
            && !ProtocoloDFe::AutorizaODocumento(prot, prot.cStat,
                                                 {chave, nota.NFe().Signature.DigestValue, nota.NFe().ide.tpAmb}))
            continue;
        ID_NF = idNF;
        const int cstat = prot.cStat;
        const QString nprot = prot.nProt.trimmed(), xmotivo = prot.xMotivo;
        if (!MoverEstado(
                lido,
                [&] {
                    dm().Comando(QStringLiteral("UPDATE NF SET CSTAT = :CSTAT, NPROT = :NPROT, XMOTIVO = :XMOTIVO, "
                                                "XML = :XML WHERE ID = :ID"),
                                 {{"CSTAT", cstat}, {"NPROT", nprot}, {"XMOTIVO", xmotivo.left(255)},
                                  {"XML", nota.XMLOriginal()}, {"ID", idNF}},
                                 QStringLiteral("Erro ao salvar XML!\r"));
                },
                ConfiraERefaca(QStringLiteral("consulte-a")), {},
                TOpcoesMovimento{QStringLiteral("A nota obtida não foi gravada: use \"Consultar\" na lista de "
                                                "notas fiscais para trazer a sua situação."),
                                 {}}))
            return false;
        CSTAT = cstat;
        NPROT = nprot;
        XMOTIVO = xmotivo;
        CHAVE = chave;
        return true;
    }
    TQVBase::Aviso(QStringLiteral("A distribuição de DF-e não devolveu a nota completa da chave ") + chave
                   + QStringLiteral("!"));
    return false;
}
