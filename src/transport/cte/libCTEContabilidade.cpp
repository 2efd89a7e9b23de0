// The CT-e of a month for the accountant (the summary and the zipped package by
// e-mail, through the fiscal library's package routine) and one authorised CT-e by
// e-mail to its taker.
#include "transport/cte/libCTE.h"

#include "app/QVBase.h"
#include "app/QVInput.h"
#include "app/libConfig.h"
#include "cte/model/CTeClasses.h"
#include "cte/xml/CTeXmlReader.h"
#include "fiscal/EmailDocumento.h"
#include "fiscal/PacoteContabilidade.h"
#include "fiscal/libFiscal.h"
#include "transport/DocumentoTransporte.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <exception>
#include <memory>

namespace {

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
    TEmailDocumento e;
    e.PastaTemporaria = QStringLiteral("temp_CTE");
    e.TextoExportando = QStringLiteral("Exportando CTE selecionada...");
    e.TextoDestinatario = QStringLiteral("Pegando dados do Tomador...");
    e.TipoEmail = tpCTE;
    // The stored document, only an authorised one: its DACTE and XML written afresh.
    e.Exportar = [this](const QString &pasta) -> QStringList {
        QBuffer guardado;
        guardado.open(QIODevice::ReadWrite);
        if (!CarregarXML(guardado)) {
            TQVBase::Aviso(DocumentoTransporte::TextoSemXML());
            return {};
        }
        cte::TCTe documento;
        cte::TCTeXmlReader leitor(&documento);
        leitor.setArquivo(QString::fromUtf8(guardado.data()));
        leitor.LerXml();
        CHAVE = documento.infCte.Id.mid(3, 44);
        if (documento.procCTe.cStat != 100) {
            TQVBase::Aviso(QStringLiteral("Só é permitido o envio de CTEs autorizadas!"));
            return {};
        }
        TCTE exportacao(m_dm, m_config);
        exportacao.ID_CTE = ID_CTE;
        exportacao.Local = pasta;
        exportacao.Exportar();
        const QString chave = TQVBase::SoNumeros(CHAVE, true);
        return {pasta + chave + QStringLiteral("-cte.pdf"), pasta + chave + QStringLiteral(".xml")};
    };
    // The taker's address, confirmed or changed by the operator; none asks nothing.
    e.Destinatario = [this](QString &email) {
        TFbQuery &t = dm().Consulta(QStringLiteral("SELECT CLIENTES.EMAIL FROM CTE LEFT JOIN CLIENTES ON CTE.ID_TOMADOR "
                                                   "= CLIENTES.ID WHERE CTE.ID = :ID"),
                                    {{"ID", ID_CTE}}, QStringLiteral("Erro ao carregar email do tomador!\r"));
        email = t.eof() ? QString() : t.campo(QStringLiteral("EMAIL")).asString().trimmed();
        t.fecha();
        if (email.isEmpty())
            return true;
        TQVInput entrada;
        return entrada.PedeTexto(QStringLiteral("Email Tomador"), QStringLiteral("Digite o email do tomador"), true,
                                 email);
    };
    TFiscal fiscal(m_dm, m_config);
    fiscal.Aguardar = Aguardar;
    fiscal.EnviarEmailDocumento(e);
}
