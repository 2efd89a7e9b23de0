// What the CT-e and the CT-e OS take from the settings and the client rows alike.
#include "transport/cte/CTeComum.h"

#include "app/QVBase.h"
#include "app/QVInput.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "database/Tabelas.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "cte/xml/CTeXmlReader.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "fiscal/ConfiguracaoDFe.h"
#include "fiscal/EmailDocumento.h"
#include "fiscal/EmitenteDFe.h"
#include "fiscal/PacoteContabilidade.h"
#include "fiscal/libFiscal.h"
#include "masterdata/libClientes.h"
#include "platform/core/Caminhos.h"
#include "platform/core/FusoHorario.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/MemDataset.h"

#include <QBuffer>
#include <QDir>

#include <exception>
#include <memory>
#include <stdexcept>

using namespace cte;

namespace CTeComum {

// Normalised here so that the state code looked up from it and the UFEnv text agree: " sp " gives
// "SP".
QString UFEmissor(TConfig &cfg) { return cfg.UFEmissor().trimmed().toUpper(); }

Parte LeParte(int idCliente)
{
    Parte p;
    TCliente c;
    c.setID(idCliente);
    if (idCliente > 0)
        c.Carrega();
    // An ID of 0 or less is not loaded, and a client with no name, CNPJ or CPF counts as not
    // found. Either way the caller gets a Parte still at its defaults, not an error.
    if (idCliente <= 0 || (c.Razao().isEmpty() && c.CNPJ().isEmpty() && c.CPF().isEmpty()))
        return p;
    // The CNPJ wins when the client has both documents; the CPF is taken when the CNPJ is empty.
    // The telephone below follows the same pattern with Fone1 and Fone2.
    p.CNPJCPF = !c.CNPJ().isEmpty() ? c.CNPJ() : c.CPF();
    p.IE = c.IE();
    p.indIEDest = c.IndIEDest();
    p.xNome = c.Razao();
    p.xFant = c.Fantasia();
    p.fone = !c.Fone1().isEmpty() ? c.Fone1() : c.Fone2();
    p.email = c.Email();
    p.UF = c.UF();
    TEndereco &e = p.endereco;
    e.xLgr = c.Logradouro();
    e.nro = c.Numero();
    e.xCpl = c.Complemento();
    e.xBairro = c.Bairro();
    e.cMun = c.CodMunic();
    e.xMun = c.Municipio();
    e.CEP = c.CEP();
    e.UF = c.UF();
    // The country is fixed and not read from the client row, so code and name have to be changed
    // together.
    e.cPais = 1058;
    e.xPais = QStringLiteral("BRASIL");
    return p;
}

// Codes other than 1, 2 and 9 give no value, so a 0 in the client's row reaches the caller as "not
// set" and is not turned into one of the three indicators.
std::optional<TindIEDest> IndicadorIE(int codigo)
{
    switch (codigo) {
    case 1: return TindIEDest::inContribuinte;
    case 2: return TindIEDest::inIsento;
    case 9: return TindIEDest::inNaoContribuinte;
    default: return std::nullopt;
    }
}

TCTe &NovoDocumento(TConfig &cfg, TDataModulo &dm, DocumentoTransporte::TTabela tabela, int id, TZIDeCTe &componente,
                    const Identificacao &ident, const QDateTime &agora, const std::function<int()> &sorteia)
{
    const TChavesDaLoja chaves(cfg); // the caller's reading of the shop's switches, or one of its own
    // The key given to the row by an earlier build: a rebuild keeps its code.
    const QString chaveGuardada = ChaveGuardada(dm, tabela, id);
    // The document is added to the component's own list and filled in place. The reference
    // returned at the end points into that list, so it must not outlive the component or the
    // entry.
    TCTe &c = componente.Conhecimentos().Add()->CTe();
    c.infCte.versao = 4.00;
    TIde &ide = c.ide;
    ide.CFOP = ident.cfop;
    ide.natOp = ident.natOp;
    ide.serie = ident.serie;
    ide.nCT = ident.numero;
    ide.cCT = ConfiguracaoDFe::CodigoNumerico(chaveGuardada, ident.modelo, ident.serie, ident.numero, sorteia);
    ide.cMunIni = ident.cMunIni;
    ide.xMunIni = ident.xMunIni;
    ide.UFIni = ident.UFIni;
    ide.cMunFim = ident.cMunFim;
    ide.xMunFim = ident.xMunFim;
    ide.UFFim = ident.UFFim;
    const QString uf = UFEmissor(cfg);
    ide.cUF = ZIDeDFeUtil::CodigoDaSiglaUF(uf);
    ide.mod = ident.modelo;
    ide.dhEmi = agora;
    ide.tpImp = TZIDeTipoImpressao::tiRetrato;
    if (cfg.NF_Contigencia()) {
        // The form the set-up sends it by (the SVC-RS authoriser), with the moment
        // and the reason of the entry into contingency.
        ide.tpEmis = TZIDeTipoEmissao::teSVCRS;
        ide.dhCont = agora;
        ide.xJust = ConfiguracaoDFe::JustificativaContingencia(cfg);
    } else {
        ide.tpEmis = TZIDeTipoEmissao::teNormal;
    }
    ide.tpAmb = cfg.NF_AmbienteProducao() ? TZIDeTipoAmbiente::taProducao : TZIDeTipoAmbiente::taHomologacao;
    // The range is checked before the cast, so that no value outside the four types enters the
    // enum: 3 is taken over, while -1 or 4 leaves tpCTe as the new document had it.
    if (ident.tpCTe >= 0 && ident.tpCTe <= 3)
        ide.tpCTe = static_cast<TpcteTipoCTe>(ident.tpCTe);
    ide.procEmi = TZIDeProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = QStringLiteral("Quorvane 7.0");
    ide.cMunEnv = cfg.CodMunEmissor();
    ide.xMunEnv = cfg.MunicipioEmissor();
    ide.UFEnv = uf;
    ide.modal = TModal::mdRodoviario;
    // The moments held in the offset the writer writes them in (the component's zone
    // setting), the instant kept: the key's year and month, the XML and the DACTE
    // printed from this model tell the same date and clock, whatever zone the
    // machine's clock runs in.
    MomentosNoFuso(ide.cUF, componente.Configuracoes().WebServices().TimeZoneConf(), {&ide.dhEmi, &ide.dhCont});
    return c;
}

void PreencheEmitente(TConfig &cfg, TEmit &emit, QStringList *avisos)
{
    // A CRT outside 1 to 4 leaves emit.CRT unset here and gives a warning: into the caller's list
    // when there is one, otherwise on screen at once. It does not stop the work, and the remaining
    // issuer data is still filled in below.
    if (cfg.CRT_Emissor() >= 1 && cfg.CRT_Emissor() <= 4)
        emit.CRT = static_cast<TCRT>(cfg.CRT_Emissor());
    else if (avisos)
        *avisos << QStringLiteral("CRT Inválido!");
    else
        TQVBase::Aviso(QStringLiteral("CRT Inválido!"));
    ConfiguracaoDFe::PreencheEmitente(cfg, emit);
}

// An empty refusal means the document may be written. With a text, the operator is told and grava
// is not called. An exception from grava passes through, so true means that it ran to its end.
bool Salva(const QString &recusa, const std::function<void()> &grava)
{
    if (!recusa.isEmpty()) {
        TQVBase::Aviso(recusa);
        return false;
    }
    grava();
    return true;
}

void PreencheRespTec(TConfig &cfg, TinfRespTec &resp)
{
    ConfiguracaoDFe::PreencheRespTec(cfg, resp);
}

void Configura(TConfig &cfg, TZIDeCTe &componente, TModeloCTe modelo, const QString &pasta, bool visualizar)
{
    const TChavesDaLoja chaves(cfg); // the caller's reading of the shop's switches, or one of its own
    TConfiguracoesCTe &conf = componente.Configuracoes();

    // The library choice first: it sets the three back-ends together, and the
    // certificate's choices below come after it.
    conf.Geral().setSSLLib(libOpenSSL);
    conf.Geral().setSSLCryptLib(cryOpenSSL);
    conf.Geral().setSSLHttpLib(httpOpenSSL);
    conf.Geral().setSalvar(false);
    conf.Geral().SetModeloDF(modelo);
    conf.Geral().SetVersaoDF(TVersaoCTe::ve400);
    // Follows the same switch as ide.tpEmis in NovoDocumento, so that the component and the
    // document it sends name the same form of issue. A change to one needs the other.
    conf.Geral().setFormaEmissao(cfg.NF_Contigencia() ? TZIDeTipoEmissao::teSVCRS : TZIDeTipoEmissao::teNormal);

    ConfiguracaoDFe::ConfiguraComum(cfg, conf, componente.SSL());
    conf.WebServices().setVisualizar(visualizar);

    const QString arquivos = Caminhos::CaminhoArmazenado(cfg.NF_Local_Arquivos());
    conf.Arquivos().setSalvar(true);
    conf.Arquivos().setSepararPorMes(true);
    conf.Arquivos().setSepararPorModelo(true);
    // Documents go to the folder given by the caller and events to a fixed sibling: with the root
    // "D:/nf" and pasta "CTe", they are "D:/nf/CTe" and "D:/nf/Evento".
    conf.Arquivos().setPathSalvar(QDir(arquivos).filePath(pasta));
    conf.Arquivos().setPathCTe(QDir(arquivos).filePath(pasta));
    conf.Arquivos().setPathEvento(QDir(arquivos).filePath(QStringLiteral("Evento")));
    conf.Arquivos().setPathSchemas(
        QDir(Caminhos::CaminhoArmazenado(cfg.NF_Local_Schemas())).filePath(QStringLiteral("CTe")));
    // The CT-e's own services table: the program folder's file, else the built-in one.
    conf.Arquivos().setIniServicos(
        Caminhos::CaminhoArmazenado(QStringLiteral(".\\ZIDeCTeServicos.ini"), cfg.pastaPrograma()));
}

void ConfiguraDACTE(TConfig &cfg, TZIDeCTeDACTeRL &dacte)
{
    // Portrait, as NovoDocumento writes in tpImp; the printed sheet and the XML have to agree on
    // it.
    dacte.TipoDACTE = TZIDeTipoImpressao::tiRetrato;
    dacte.MargemSuperior = 7.0;
    dacte.MargemDireita = 7.0;
    dacte.MargemInferior = 7.0;
    dacte.MargemEsquerda = 7.0;
    dacte.Sistema = ConfiguracaoDFe::RodapeImpressao(cfg);
}

// Fills dados with the month's documents, whatever their status, and returns the sum of the
// authorised ones. The two statements share the same period, taker filter and parameters, so that
// the sum belongs to the rows listed.
Currency ListaMes(TDataModulo &dm, DocumentoTransporte::TTabela tabela, TMemDataset &dados, const QDate &periodo,
                  int idTomador, int id)
{
    // The table's name is the program's own constant, never a text from outside.
    const QString nome = DocumentoTransporte::NomeTabela(tabela);
    // Any day of the month will do, since the bounds are worked out from it; an invalid date falls
    // back on the current month.
    const QDate mes = periodo.isValid() ? periodo : QDate::currentDate();
    TParametros p{{QStringLiteral("INICIO"), TQVBase::PrimeiroDiaMes(mes)},
                  {QStringLiteral("FIM"), TQVBase::UltimoDiaMes(mes)}};
    QString tomador;
    // The condition and its parameter are added together, so that the parameter list matches the
    // statement's text. An ID below 1 lists the documents of all takers.
    if (idTomador >= 1) {
        tomador = QStringLiteral(" AND ID_TOMADOR = :ID_TOMADOR");
        p.append({QStringLiteral("ID_TOMADOR"), idTomador});
    }
    // The left join keeps a document whose taker has no client row; its name, CNPJ and CPF then
    // come back null. The highest ID comes first.
    dm.Copia(dados,
             QStringLiteral("SELECT C.ID, C.DHEMI, C.SERIE, C.NCT, C.CHAVE, C.VTPREST, C.CSTAT, C.NPROT, C.XMOTIVO, "
                            "T.FANTASIA, T.CNPJ, T.CPF FROM %1 C LEFT JOIN CLIENTES T ON C.ID_TOMADOR = T.ID WHERE "
                            "(DHEMI BETWEEN :INICIO AND :FIM)%2 ORDER BY ID DESC")
                 .arg(nome, tomador),
             p, QStringLiteral("Erro ao carregar %1s!\r").arg(nome));
    // The row with the wanted ID becomes the current one. Without an ID, or when that document is
    // not in this month's list, the cursor goes to the first row.
    if (id <= 0 || !dados.localiza(QStringLiteral("ID"), id))
        dados.primeiro();
    // CSTAT 100 marks an authorised document: with one of 100.00 at status 100 and one of 50.00 at
    // status 101, both are listed and the sum is 100.00.
    return dm
        .Consulta(QStringLiteral("SELECT SUM(C.VTPREST) T FROM %1 C LEFT JOIN CLIENTES T ON C.ID_TOMADOR = T.ID WHERE "
                                 "(DHEMI BETWEEN :INICIO AND :FIM) AND C.CSTAT = 100%2")
                      .arg(nome, tomador),
                  p, QStringLiteral("Erro ao somar %1s autorizadas!\r").arg(nome))
        .campo(QStringLiteral("T"))
        .asCurrency();
}

QDateTime PrimeiroPendente(TDataModulo &dm, DocumentoTransporte::TTabela tabela)
{
    // The null status is asked for on its own because a comparison with null does not hold in SQL,
    // and rows without a status would be missed. MIN gives one row even when nothing is pending,
    // with a null date.
    return dm
        .Consulta(QStringLiteral("SELECT MIN(DHEMI) D FROM %1 WHERE CSTAT IS NULL OR %2")
                      .arg(DocumentoTransporte::NomeTabela(tabela), QLatin1String(Tabelas::kCondicaoPendente)))
        .campo(QStringLiteral("D"))
        .asDateTime();
}

Copia ClonaLinha(TDataModulo &dm, DocumentoTransporte::TTabela tabela, int origem, const std::function<int()> &serie,
                 const std::function<int()> &reserva, const QString &insercao, const QDateTime &agora,
                 const std::function<void(int novo)> &filhos)
{
    const QString nome = DocumentoTransporte::NomeTabela(tabela);
    // Opened before the series and number are obtained, so that the numbering, the copied row and
    // its children stand under one guard. An exception on the way leaves the function without
    // reaching the commit.
    TGuardaTransacao guarda(dm.Transacao());
    Copia c;
    try {
        c.serie = serie();
        c.numero = reserva();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro atualizar serie e numero na %1 clonada!").arg(nome), e);
    }
    const QString erro = QStringLiteral("Erro ao clonar %1!\r").arg(nome);
    // The statement comes from the caller and has to use these four parameters and return the new
    // row's ID, which is read from its result just below.
    TFbQuery &q = dm.Comando(insercao,
                             {{QStringLiteral("SERIE"), c.serie},
                              {QStringLiteral("NCT"), c.numero},
                              {QStringLiteral("DHEMI"), agora},
                              {QStringLiteral("ID_CLONE"), origem}},
                             erro);
    c.id = q.campo(QStringLiteral("ID")).asInteger();
    // No usable ID means that the statement inserted nothing, so the message names the source row
    // that was not found.
    if (c.id <= 0)
        throw ErroBanco(erro + QStringLiteral("%1 %2 não encontrado.").arg(nome).arg(origem));
    // The children come after the row because they need its new ID, and before the commit so that
    // a failure in them also leaves the copy uncommitted. An empty function is accepted for a
    // document without children.
    if (filhos)
        filhos(c.id);
    guarda.commit();
    return c;
}

QString ChaveGuardada(TDataModulo &dm, DocumentoTransporte::TTabela tabela, int id)
{
    const QString nome = DocumentoTransporte::NomeTabela(tabela);
    return dm
        .Consulta(QStringLiteral("SELECT CHAVE FROM %1 WHERE ID = :ID").arg(nome), {{QStringLiteral("ID"), id}},
                  QStringLiteral("Erro ao carregar %1!\r").arg(nome))
        .campo(QStringLiteral("CHAVE"))
        .asString();
}

// ---------------------------------------------------------------- the month and the taker

namespace {

using DocumentoTransporte::TTabela;

// Does nothing when there is no Base or no handler is set, so the monthly operations can run
// without anybody showing their progress.
void progresso(int maximo, int posicao, const QString &texto)
{
    if (Base && Base->OnProgresso)
        Base->OnProgresso(maximo, posicao, texto);
}

// What differs between the CT-e and the CT-e OS in these operations.
struct Familia {
    QString nome; // "CTE", "CTEOS": the table, the folders and the files
    int modelo = 0;
    QString avisoCorrecao;
    // pacote is the e-mail type of the monthly package, documento that of a single document sent
    // to its taker.
    TTipoEmail pacote = tpOutros, documento = tpOutros;
    // The CT-e OS summary's total line ends with a separator; the CT-e's does not.
    bool totalFechado = false;
};

// The name returned here is joined straight into SQL, folder and file names, so it has to stay
// equal to the table's name. The MDF has no monthly summary and ends in the exception, as would a
// value outside the enum.
Familia familia(TTabela tabela)
{
    switch (tabela) {
    case TTabela::CTE:
        return {QStringLiteral("CTE"), 57, QStringLiteral("Existem ctes que necessitam de correção!"), tpXML_CTE, tpCTE,
                false};
    case TTabela::CTEOS:
        return {QStringLiteral("CTEOS"), 67, QStringLiteral("Existem cteOSs que necessitam de correção!"), tpXML_CTEOS,
                tpCTEOS, true};
    case TTabela::MDF:
        break;
    }
    throw std::logic_error("documento sem pacote mensal de CT-e");
}

// The month of a date, as the statements select it.
const QString kCondicaoMes =
    QStringLiteral("WHERE EXTRACT(MONTH FROM DHEMI) = :MES AND EXTRACT(YEAR FROM DHEMI) = :ANO");

// Goes with kCondicaoMes, whose two parameters it supplies. The day plays no part: 15/03/2024
// gives MES 3 and ANO 2024.
TParametros parametrosMes(const QDate &data)
{
    return {{QStringLiteral("MES"), data.month()}, {QStringLiteral("ANO"), data.year()}};
}

QString dataBR(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Used by both the export and the e-mail package, so the same month has the same file name in
// each: CTE in March 2024 gives "Relatorio_CTE_202403.csv".
QString nomeResumo(const Familia &f, const QDate &data)
{
    return QStringLiteral("Relatorio_") + f.nome + QLatin1Char('_') + data.toString(QStringLiteral("yyyyMM"))
           + QStringLiteral(".csv");
}

// The taker as the summary shows it: the CT-e OS carries its own group; the CT-e
// names one of its parties in toma3, or carries the taker in toma4.
struct Tomador {
    QString xNome, documento, xMun, UF;
};

Tomador tomadorDe(const TCTe &c)
{
    // Model 67 is the CT-e OS, whose taker has a group of its own, so the toma3 and toma4 choice
    // below is not consulted for it.
    if (c.ide.mod == 67)
        return {c.toma.xNome, c.toma.CNPJCPF, c.toma.enderToma.xMun, c.toma.enderToma.UF};
    // Tested before the switch, so a name present in toma4 wins even when toma03 points to one of
    // the parties.
    if (c.ide.toma03.toma == TpcteTomador::tmOutros || !c.ide.toma4.xNome.isEmpty())
        return {c.ide.toma4.xNome, c.ide.toma4.CNPJCPF, c.ide.toma4.enderToma.xMun, c.ide.toma4.enderToma.UF};
    switch (c.ide.toma03.toma) {
    case TpcteTomador::tmRemetente:
        return {c.rem.xNome, c.rem.CNPJCPF, c.rem.enderReme.xMun, c.rem.enderReme.UF};
    case TpcteTomador::tmExpedidor:
        return {c.exped.xNome, c.exped.CNPJCPF, c.exped.enderExped.xMun, c.exped.enderExped.UF};
    case TpcteTomador::tmRecebedor:
        return {c.receb.xNome, c.receb.CNPJCPF, c.receb.enderReceb.xMun, c.receb.enderReceb.UF};
    case TpcteTomador::tmDestinatario:
        return {c.dest.xNome, c.dest.CNPJCPF, c.dest.enderDest.xMun, c.dest.enderDest.UF};
    default:
        // A taker code without a case here gives four empty texts, and the summary line keeps its
        // place with blank columns.
        return {};
    }
}

// One summary line per row of `linhas` (columns XML and CSTAT, in the order wanted),
// the closing lines, saved as `arquivo`. Each stored XML is read once by the CT-e
// reader: no component per row.
void gravaResumo(TMemDataset &linhas, const Familia &f, const QDate &data, const QString &arquivo)
{
    using PacoteContabilidade::CampoCSV;
    // Nine columns. Each line added below has to keep that count, or its values slide under the
    // wrong title.
    QStringList saida{QStringLiteral("Numero;Data;OPeracao;Tomador;CNPJ / CPF;Municipio;UF;Total dos Servicos;Status")};
    // Stands in for the issue date when there is no document to take it from: a row of March 2024
    // shows 01/03/2024.
    const QString primeiroDia = dataBR(QDate(data.year(), data.month(), 1));
    const QString zero = TQVBase::FormataValor(Currency(), 2, false);
    const QString rotulo = QStringLiteral("Número ") + f.nome + QStringLiteral(": ");
    // The fixed line of a row whose document is not there to read.
    auto semDocumento = [&](const QString &operacao, int cstat) {
        return QStringList{QStringLiteral("0"), primeiroDia, operacao, QString(),
                           QStringLiteral("00.000.000/0000-00"), QString(), QString(), zero, QString::number(cstat)}
            .join(QLatin1Char(';'));
    };
    Currency total;
    // Built without a document; the loop points it at a new one for each XML it reads.
    TCTeXmlReader leitor(nullptr);
    int feitas = 0;
    // The counter grows after the body, so with four rows the progress reports positions 0, 1, 2
    // and 3.
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo(), ++feitas) {
        const int cstat = linhas.campo(QStringLiteral("CSTAT")).asInteger();
        const QString xml = linhas.campo(QStringLiteral("XML")).asString();
        QString numero = QStringLiteral("0");
        if (xml.trimmed().isEmpty()) {
            // A row without XML is listed with status 0, whatever its CSTAT column holds; an XML
            // that cannot be read keeps the row's status.
            saida << semDocumento(QStringLiteral("XML Auxente"), 0);
        } else {
            // A new document for each row, so that fields absent from one XML do not keep the
            // values of the row before.
            auto c = std::make_unique<TCTe>();
            bool lido = true;
            try {
                leitor.CTe = c.get();
                leitor.setArquivo(xml);
                leitor.LerXml();
            } catch (const std::exception &) {
                // The failure is kept to its own row, so that one damaged XML does not cost the
                // month its summary.
                lido = false;
            }
            if (!lido) {
                // A stored text that cannot be read is listed as such; its value is
                // not guessed, so it stays out of the total.
                saida << semDocumento(QStringLiteral("XML Inválido"), cstat);
            } else {
                numero = QString::number(c->ide.nCT);
                const Tomador t = tomadorDe(*c);
                // The values come from the XML and the status from the table. The free texts go
                // through CampoCSV because the line is joined with semicolons. A cancelled
                // document, status 101, shows CANCELADO in place of its operation.
                saida << QStringList{numero,
                                     c->ide.dhEmi.isValid() ? dataBR(c->ide.dhEmi.date()) : primeiroDia,
                                     cstat == 101 ? QStringLiteral("CANCELADO") : CampoCSV(c->ide.natOp),
                                     CampoCSV(t.xNome),
                                     t.documento.isEmpty() ? QString() : TQVBase::FormataCNPJCPF(t.documento),
                                     CampoCSV(t.xMun),
                                     CampoCSV(t.UF),
                                     TQVBase::FormataValor(c->vPrest.vRec, 2, false),
                                     QString::number(cstat)}
                             .join(QLatin1Char(';'));
                // A line outside status 100 still shows its own value, so the column need not add
                // up to the total: 200.00 at status 100 and 80.00 at 101 close with 200.00.
                if (cstat == 100)
                    total += c->vPrest.vRec;
            }
        }
        progresso(linhas.quantidade(), feitas, rotulo + numero);
    }
    // Eight separators make nine empty fields, a blank line of the table's width.
    saida << QStringLiteral(";;;;;;;;");
    // Six separators put "Total" in the seventh column and the amount in the eighth, under "Total
    // dos Servicos". The CT-e OS's extra separator opens the ninth.
    saida << QStringLiteral(";;;;;;Total;") + TQVBase::FormataValor(total, 2, false)
                 + (f.totalFechado ? QStringLiteral(";") : QString());
    // The lines are gathered in memory and written in one go, so an exception raised in the loop
    // leaves no half-written summary.
    PacoteContabilidade::GravarCSV(saida, arquivo);
}

} // namespace

QString ExportaMes(TDataModulo &dm, const QString &pastaPrograma, TTabela tabela, const QDate &data,
                   const QString &pasta)
{
    // Comes first so that a table without a summary is refused before a folder is created or a
    // query run.
    const Familia f = familia(tabela);
    // Without a folder from the caller the summary goes to one named after the table inside the
    // program folder, such as "temp_xml_CTE".
    const QString destino = pasta.isEmpty() ? QDir(pastaPrograma).filePath(QStringLiteral("temp_xml_") + f.nome) : pasta;
    QDir().mkpath(destino);
    TMemDataset linhas;
    // The table's name is the program's own constant, never a text from outside.
    dm.Copia(linhas, QStringLiteral("SELECT XML, CSTAT FROM ") + f.nome + QLatin1Char(' ') + kCondicaoMes
                         + QStringLiteral(" ORDER BY ID"),
             parametrosMes(data), QStringLiteral("Erro ao gerar relatório!\r"));
    const QString arquivo = QDir(destino).filePath(nomeResumo(f, data));
    gravaResumo(linhas, f, data, arquivo);
    return arquivo;
}

// The position is already a percentage, hence the fixed maximum of 100; EnviaPacoteMes does that
// conversion for the callback it receives.
void ProgressoZip(int posicao) { progresso(100, posicao, QStringLiteral("Compactando Arquivos...")); }

int EnviaPacoteMes(const Servico &s, TTabela tabela, const QDate &data,
                   const std::function<void(int posicao)> &progressoZip)
{
    const Familia f = familia(tabela);
    TPacoteContabilidade p;
    p.Modelo = f.modelo;
    // XML and CSTAT have to stay among the columns, as gravaResumo reads both from these rows.
    p.Data = data;
    // In id order: the summary is written from the same rows.
    p.SQL = QStringLiteral("SELECT ID, XML, CHAVE, CSTAT FROM ") + f.nome + QLatin1Char(' ') + kCondicaoMes
            + QStringLiteral(" ORDER BY ID");
    p.Parametros = parametrosMes(data);
    p.ErroConsulta = QStringLiteral("Erro ao exportar XMLs!\r");
    p.PastaTemporaria = QStringLiteral("temp_xml_") + f.nome;
    p.Arquivo = QStringLiteral("Xml_") + f.nome + QLatin1Char('_') + data.toString(QStringLiteral("yyyyMM"))
                + QStringLiteral(".zip");
    p.Resumo = nomeResumo(f, data);
    p.Rotulo = f.nome + QLatin1Char('s');
    p.Sigla = f.nome;
    p.TextoExportando = QStringLiteral("Exportando XMLs dos ") + f.nome + QStringLiteral("s...");
    p.AvisoCorrecao = f.avisoCorrecao;
    p.AvisoEnviados = QStringLiteral("XMLs ") + f.nome + QStringLiteral(" enviados com sucesso!");
    // A row without a document still has its (empty) file beside its summary line.
    p.ArquivoSemXML = true;
    p.TipoEmail = f.pacote;
    // The family and the date are captured by value, so the callback carries its own copies and
    // does not lean on this function's variables.
    p.GerarResumo = [f, data](TMemDataset &documentos, const QString &arquivo) {
        gravaResumo(documentos, f, data, arquivo);
    };
    // Turns the fraction done into a whole percentage, cutting the decimals: 0.375 gives 37.
    // progressoZip has to hold a function, because calling an empty one throws.
    p.ProgressoZip = [progressoZip](double feito) { progressoZip(int(feito * 100)); };

    TFiscal fiscal(s.dm, s.config);
    fiscal.EnvioXMLAuto = s.envioXMLAuto;
    // Replaced when the caller supplies one; otherwise the function TFiscal was built with stays.
    // The clock below is treated the same way.
    if (s.aguardar)
        fiscal.Aguardar = s.aguardar;
    if (s.agora)
        fiscal.Agora = s.agora;
    return fiscal.EnviarPacoteContabilidade(p);
}

// The e-mail is described by callbacks, which TFiscal runs from the last call here. They capture
// this function's arguments by reference, which holds because the TEmailDocumento is local and is
// used before the return. chave is an output, filled while the export runs.
void EnviaEmailTomador(const Servico &s, TTabela tabela, int id, const std::function<bool(QIODevice &)> &carregaXML,
                       const std::function<void(const QString &pasta)> &exporta, QString &chave)
{
    const Familia f = familia(tabela);
    TEmailDocumento e;
    e.PastaTemporaria = QStringLiteral("temp_") + f.nome;
    e.TextoExportando = QStringLiteral("Exportando ") + f.nome + QStringLiteral(" selecionada...");
    e.TextoDestinatario = QStringLiteral("Pegando dados do Tomador...");
    e.TipoEmail = f.documento;
    // The stored document, only an authorised one: its DACTE and XML written afresh
    // into the e-mail's own folder, so no file of an earlier try goes out.
    e.Exportar = [&](const QString &pasta) -> QStringList {
        // carregaXML writes the stored text into this buffer. data() then gives the whole content
        // whatever the write position, so no rewind is needed.
        QBuffer guardado;
        guardado.open(QIODevice::ReadWrite);
        if (!carregaXML(guardado)) {
            TQVBase::Aviso(DocumentoTransporte::TextoSemXML());
            return {};
        }
        TCTe documento;
        TCTeXmlReader leitor(&documento);
        leitor.setArquivo(QString::fromUtf8(guardado.data()));
        leitor.LerXml();
        // The Id is a three-letter prefix followed by the 44 digits of the key, so the cut starts
        // at 3. It is set before the status check, and a refused document therefore still leaves
        // its key with the caller.
        chave = documento.infCte.Id.mid(3, 44);
        // The status tested is the one in the protocol stored with the XML, not the table's CSTAT
        // column.
        if (documento.procCTe.cStat != 100) {
            TQVBase::Aviso(QStringLiteral("Só é permitido o envio de ") + f.nome + QStringLiteral("s autorizadas!"));
            return {};
        }
        // exporta has to leave the PDF and the XML in this folder under exactly the names returned
        // below, which are composed here and not taken from it.
        exporta(pasta);
        const QString nome = ZIDeDFeUtil::CaracteresChave(chave);
        // The folder is joined by plain concatenation, so pasta has to arrive ending in a
        // separator.
        return {pasta + nome + QStringLiteral("-cte.pdf"), pasta + nome + QStringLiteral(".xml")};
    };
    // The taker's address, confirmed or changed by the operator; none asks nothing.
    e.Destinatario = [&](QString &email) {
        TDataModulo &banco = BancoAtual(s.dm);
        TFbQuery &t = banco.Consulta(QStringLiteral("SELECT CLIENTES.EMAIL FROM %1 LEFT JOIN CLIENTES ON "
                                                    "%1.ID_TOMADOR = CLIENTES.ID WHERE %1.ID = :ID")
                                         .arg(f.nome),
                                     {{QStringLiteral("ID"), id}},
                                     QStringLiteral("Erro ao carregar email do tomador!\r"));
        // A missing document row gives an empty address. A document without a registered taker
        // gives a null one through the left join.
        email = t.eof() ? QString() : t.campo(QStringLiteral("EMAIL")).asString().trimmed();
        // Closed before the input window opens, so the query is not held while the operator types.
        t.fecha();
        // With no address on record the step still answers true and leaves email empty; the
        // question is put when there is an address to confirm.
        if (email.isEmpty())
            return true;
        TQVInput entrada;
        return entrada.PedeTexto(QStringLiteral("Email Tomador"), QStringLiteral("Digite o email do tomador"), true,
                                 email);
    };
    TFiscal fiscal(s.dm, s.config);
    if (s.aguardar)
        fiscal.Aguardar = s.aguardar;
    fiscal.EnviarEmailDocumento(e);
}

} // namespace CTeComum
