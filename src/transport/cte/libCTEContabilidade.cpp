// The CT-e of a month for the accountant (the summary and the zipped package by
// e-mail, through the fiscal library's package routine) and one authorised CT-e by
// e-mail to its taker.
#include "transport/cte/libCTE.h"

#include "app/QVBase.h"
#include "app/QVInput.h"
#include "app/QVMail.h"
#include "app/libConfig.h"
#include "cte/model/CTeClasses.h"
#include "cte/xml/CTeXmlReader.h"
#include "fiscal/PacoteContabilidade.h"
#include "fiscal/libFiscal.h"
#include "transport/DocumentoTransporte.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <exception>
#include <memory>

namespace {

const int PassosEmail = 6;

void progresso(int maximo, int posicao, const QString &texto)
{
    if (Base && Base->OnProgresso)
        Base->OnProgresso(maximo, posicao, texto);
}

// The month of a date, as the CT-e statements select it.
const QString kCondicaoMes =
    QStringLiteral("WHERE EXTRACT(MONTH FROM DHEMI) = :MES AND EXTRACT(YEAR FROM DHEMI) = :ANO");

TParametros parametrosMes(const QDate &data) { return {{"MES", data.month()}, {"ANO", data.year()}}; }

QString dataBR(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The taker as the summary shows it: the party that toma3 names, or toma4.
struct Tomador {
    QString xNome, documento, xMun, UF;
};

Tomador tomadorDe(const cte::TCTe &c)
{
    using cte::TpcteTomador;
    if (c.ide.mod == 67) // the CT-e OS carries its taker whole
        return {c.toma.xNome, c.toma.CNPJCPF, c.toma.enderToma.xMun, c.toma.enderToma.UF};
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
        return {};
    }
}

// One summary line per row of `linhas` (columns XML and CSTAT, in the order
// wanted), the closing lines, saved as `arquivo`. Each stored XML is read once by
// the CT-e reader: no component per row.
void gravaResumo(TMemDataset &linhas, const QDate &data, const QString &arquivo)
{
    using PacoteContabilidade::CampoCSV;
    QStringList saida{QStringLiteral("Numero;Data;OPeracao;Tomador;CNPJ / CPF;Municipio;UF;Total dos Servicos;Status")};
    const QString primeiroDia = dataBR(QDate(data.year(), data.month(), 1));
    const QString zero = TQVBase::FormataValor(Currency(), 2, false);
    Currency total;
    cte::TCTeXmlReader leitor(nullptr);
    int feitas = 0;
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo(), ++feitas) {
        const int cstat = linhas.campo(QStringLiteral("CSTAT")).asInteger();
        const QString xml = linhas.campo(QStringLiteral("XML")).asString();
        QString numero = QStringLiteral("0");
        if (xml.trimmed().isEmpty()) {
            saida << QStringList{numero, primeiroDia, QStringLiteral("XML Auxente"), QString(),
                                 QStringLiteral("00.000.000/0000-00"), QString(), QString(), zero, QStringLiteral("0")}
                         .join(QLatin1Char(';'));
        } else {
            auto c = std::make_unique<cte::TCTe>();
            QString falha;
            try {
                leitor.CTe = c.get();
                leitor.setArquivo(xml);
                leitor.LerXml();
            } catch (const std::exception &e) {
                falha = QString::fromUtf8(e.what());
            }
            if (!falha.isEmpty()) {
                // A stored text that cannot be read is listed as such; its value is
                // not guessed, so it stays out of the total.
                saida << QStringList{numero, primeiroDia, QStringLiteral("XML Inválido"), QString(),
                                     QStringLiteral("00.000.000/0000-00"), QString(), QString(), zero,
                                     QString::number(cstat)}
                             .join(QLatin1Char(';'));
            } else {
                numero = QString::number(c->ide.nCT);
                const Tomador t = tomadorDe(*c);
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
                if (cstat == 100)
                    total += c->vPrest.vRec;
            }
        }
        progresso(linhas.quantidade(), feitas, QStringLiteral("Número CTE: ") + numero);
    }
    saida << QStringLiteral(";;;;;;;;");
    saida << QStringLiteral(";;;;;;Total;") + TQVBase::FormataValor(total, 2, false);
    PacoteContabilidade::GravarCSV(saida, arquivo);
}

QString nomeResumo(const QDate &data)
{
    return QStringLiteral("Relatorio_CTE_") + data.toString(QStringLiteral("yyyyMM")) + QStringLiteral(".csv");
}

} // namespace

void TCTE::AguardarPadrao(int ms) { TFiscal::AguardarPadrao(ms); }

void TCTE::ProgressoZip(int posicao) { progresso(100, posicao, QStringLiteral("Compactando Arquivos...")); }

QString TCTE::ExportarMes(const QDate &data, const QString &pasta)
{
    const QString destino =
        pasta.isEmpty() ? QDir(config().pastaPrograma()).filePath(QStringLiteral("temp_xml_CTE")) : pasta;
    QDir().mkpath(destino);
    TMemDataset linhas;
    linhas.copiaDe(dm().Consulta(QStringLiteral("SELECT XML, CSTAT FROM CTE ") + kCondicaoMes
                                     + QStringLiteral(" ORDER BY ID"),
                                 parametrosMes(data), QStringLiteral("Erro ao gerar relatório!\r")));
    dm().Query().fecha();
    const QString arquivo = QDir(destino).filePath(nomeResumo(data));
    gravaResumo(linhas, data, arquivo);
    return arquivo;
}

int TCTE::EnviarXMLContabilidade(const QDate &data)
{
    const QString mes = data.toString(QStringLiteral("yyyyMM"));
    TPacoteContabilidade p;
    p.Modelo = 57;
    p.Data = data;
    // In id order: the summary is written from the same rows.
    p.SQL = QStringLiteral("SELECT ID, XML, CHAVE, CSTAT FROM CTE ") + kCondicaoMes + QStringLiteral(" ORDER BY ID");
    p.Parametros = parametrosMes(data);
    p.ErroConsulta = QStringLiteral("Erro ao exportar XMLs!\r");
    p.PastaTemporaria = QStringLiteral("temp_xml_CTE");
    p.Arquivo = QStringLiteral("Xml_CTE_") + mes + QStringLiteral(".zip");
    p.Resumo = nomeResumo(data);
    p.Rotulo = QStringLiteral("CTEs");
    p.Sigla = QStringLiteral("CTE");
    p.TextoExportando = QStringLiteral("Exportando XMLs dos CTEs...");
    p.AvisoCorrecao = QStringLiteral("Existem ctes que necessitam de correção!");
    p.AvisoEnviados = QStringLiteral("XMLs CTE enviados com sucesso!");
    p.ArquivoSemXML = true;
    p.TipoEmail = tpXML_CTE;
    p.GerarResumo = [data](TMemDataset &documentos, const QString &arquivo) {
        gravaResumo(documentos, data, arquivo);
    };
    p.ProgressoZip = [this](double feito) { ProgressoZip(int(feito * 100)); };

    TFiscal fiscal(m_dm, m_config);
    fiscal.EnvioXMLAuto = EnvioXMLAuto;
    fiscal.Aguardar = Aguardar;
    fiscal.Agora = Agora;
    return fiscal.EnviarPacoteContabilidade(p);
}

void TCTE::EnviarEmailTomador()
{
    TConfig &cfg = config();
    // 1. A folder of this e-mail only, removed afterwards: nothing of an earlier run
    // (a PDF without protocol, say) is ever sent.
    progresso(PassosEmail, 1, QStringLiteral("Definindo Locais..."));
    QTemporaryDir pasta(QDir(cfg.pastaPrograma()).filePath(QStringLiteral("temp_CTE-XXXXXX")));
    if (!pasta.isValid()) {
        TQVBase::Aviso(QStringLiteral("Não foi possível criar a pasta temporária: ") + pasta.errorString());
        return;
    }
    Aguardar(3000);

    // 2. The stored document: only an authorised one goes.
    progresso(PassosEmail, 2, QStringLiteral("Exportando CTE selecionada..."));
    QBuffer guardado;
    guardado.open(QIODevice::ReadWrite);
    if (!CarregarXML(guardado)) {
        TQVBase::Aviso(DocumentoTransporte::TextoSemXML());
        return;
    }
    cte::TCTe documento;
    {
        cte::TCTeXmlReader leitor(&documento);
        leitor.setArquivo(QString::fromUtf8(guardado.data()));
        leitor.LerXml();
    }
    CHAVE = documento.infCte.Id.mid(3, 44);
    if (documento.procCTe.cStat != 100) {
        TQVBase::Aviso(QStringLiteral("Só é permitido o envio de CTEs autorizadas!"));
        return;
    }

    // 3. The DACTE and the XML, written afresh from the stored document.
    const QString chave = TQVBase::SoNumeros(CHAVE, true);
    const QString local = QDir(pasta.path()).absolutePath() + QLatin1Char('/');
    const QString arqPdf = local + chave + QStringLiteral("-cte.pdf");
    const QString arqXml = local + chave + QStringLiteral(".xml");
    {
        TCTE exportacao(m_dm, m_config);
        exportacao.ID_CTE = ID_CTE;
        exportacao.Local = local;
        exportacao.Exportar();
    }

    // 4. The taker's address, confirmed or changed by the operator.
    Aguardar(3000);
    progresso(PassosEmail, 3, QStringLiteral("Pegando dados do Tomador..."));
    TFbQuery &t = dm().Consulta(QStringLiteral("SELECT CLIENTES.EMAIL FROM CTE LEFT JOIN CLIENTES ON CTE.ID_TOMADOR = "
                                               "CLIENTES.ID WHERE CTE.ID = :ID"),
                                {{"ID", ID_CTE}}, QStringLiteral("Erro ao carregar email do tomador!\r"));
    QString email = t.eof() ? QString() : t.campo(QStringLiteral("EMAIL")).asString().trimmed();
    t.fecha();
    if (!email.isEmpty()) {
        TQVInput entrada;
        if (!entrada.PedeTexto(QStringLiteral("Email Tomador"), QStringLiteral("Digite o email do tomador"), true, email))
            return;
        email = email.trimmed();
    }

    // 5. Both files must be there.
    progresso(PassosEmail, 4, QStringLiteral("Verificando arquivos..."));
    Aguardar(3000);
    if (!QFileInfo(arqXml).size() || !QFileInfo(arqPdf).size()) {
        TQVBase::Aviso(QStringLiteral("Falha ao gerar os arquivos!"));
        return;
    }

    // 6. The mail: the company always, the taker when another address.
    progresso(PassosEmail, 5, QStringLiteral("Enviando Email..."));
    const QString empresa = cfg.EmailEmissor().trimmed();
    TQVMail mail;
    mail.setTipoEmail(tpCTE);
    mail.setRazaoEmissor(cfg.RazaoEmissor());
    mail.setEmailEmissor(cfg.EmailEmissor());
    mail.setAddDestinatarios(empresa);
    if (!email.isEmpty() && email.compare(empresa, Qt::CaseInsensitive) != 0)
        mail.setAddDestinatarios(email);
    // The text after "|" is the attachment's file name.
    mail.setAddAnexos(arqPdf + QLatin1Char('|') + QFileInfo(arqPdf).fileName());
    mail.setAddAnexos(arqXml + QLatin1Char('|') + QFileInfo(arqXml).fileName());
    if (!mail.Enviar())
        return;
    progresso(PassosEmail, 6, QStringLiteral("Email enviado com sucesso!!!"));
    TQVBase::Aviso(QStringLiteral("Email enviado com sucesso!"));
}
