/*
 * Queries the DF-e distribution service and turns each returned document into a file name, a
 * folder and, where the settings allow it, a saved file. The Definir methods set the address, the
 * SOAP names and the request, and TratarResposta reads the answer into m_ret and walks its
 * documents. One call affects the next through m_bloqueadoAte: TratarResposta sets it on status
 * 656, and InicializarServico throws until that time has passed. The paths worked out for the last
 * answer stay in listaArqs.
 */
#include "nfe/webservices/ZIDeNFeWebServices.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "nfe/webservices/ZIDeNFeWebServicesApoio.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "nfe/NotasFiscais.h"
#include "nfe/xml/NFeXmlWriterApoio.h"

#include <QDir>

using namespace NFeWSApoio;

// ---------------------------------------------------------------- TDistribuicaoDFe

TDistribuicaoDFe::TDistribuicaoDFe(TZIDeNFe *owner)
    : TZIDeDistribuicaoFamilia(owner),
      Agora([] { return QDateTime::currentDateTime(); })
{
    TDistribuicaoDFe::Limpar();
}

// Runs from the constructor too, so it may rely only on members that are already built. It does
// not itself touch m_bloqueadoAte: clearing the request is not meant as a way round the waiting
// time.
void TDistribuicaoDFe::Limpar()
{
    TZIDeDistribuicaoFamilia::Limpar();
    ElementoCorpo = QStringLiteral("nfeDistDFeInteresse");
    ElementoCabecalho.clear();
    listaArqs.clear();
}

void TDistribuicaoDFe::InicializarServico()
{
    // After an improper-use answer the authority refuses every query for an hour and
    // counts each new one against the taxpayer: nothing is sent before that.
    if (m_bloqueadoAte.isValid() && Agora() < m_bloqueadoAte)
        throw EZIDeNFeException(QStringLiteral("Consumo indevido da distribuição de DF-e: nova consulta só a partir de ")
                                + m_bloqueadoAte.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QLatin1Char('.'));
    // Reached only once the waiting time is over, so a blocked query stops before the base class
    // prepares anything.
    TNFeWebService::InicializarServico();
}

void TDistribuicaoDFe::DefinirURL()
{
    TConfiguracoesNFe &c = ConfiguracoesFamilia();
    // The section is the fixed "AN", not the configured state; only the model comes from the key
    // being queried.
    LocalizarLayout(ModeloDaChave(chNFe), QStringLiteral("AN"), c.WebServices().Ambiente(),
                    VersaoDFToDbl(c.Geral().VersaoDF()));
}

void TDistribuicaoDFe::DefinirServicoEAction()
{
    Servico = ObterNamespaceWSDL() + QStringLiteral("NFeDistribuicaoDFe");
    // Built from Servico, so the line above has to run first.
    SoapAction = Servico + QStringLiteral("/nfeDistDFeInteresse");
}

void TDistribuicaoDFe::DefinirDadosMsg()
{
    TDistDFeInt dist(VersaoServico, QStringLiteral("xmlns=\"") + Ns() + QLatin1Char('"'), QStringLiteral("nfeDadosMsg"),
                     QStringLiteral("consChNFe"), QStringLiteral("chNFe"), true);
    DadosMsg = GerarPedido(dist, ConfiguracoesFamilia().WebServices().Ambiente(), chNFe);
}

// Returns true for status 137 or 138, even if some documents were skipped on the way; any other
// status returns false with listaArqs empty.
bool TDistribuicaoDFe::TratarResposta()
{
    LerResposta({QStringLiteral("nfeDistDFeInteresseResult"), QStringLiteral("nfeResultMsg")});
    Msg = m_ret->xMotivo;
    listaArqs.clear();
    // An answer read at 14:10:00 blocks until 15:10:00. The test in InicializarServico is a strict
    // "less than", so a query at exactly 15:10:00 goes through.
    if (m_ret->cStat == 656)
        m_bloqueadoAte = Agora().addSecs(3600);
    if (m_ret->cStat != 137 && m_ret->cStat != 138)
        return false;

    TConfiguracoesNFe &conf = ConfiguracoesFamilia();
    for (int i = 0; i < m_ret->docZip().Count(); ++i) {
        TdocZipCollectionItem &item = *m_ret->docZip().GetItem(i);
        // NomeArq is a member shared by all turns of the loop, and an empty value means "no
        // acceptable name" further down. Without this reset a refused document would be saved
        // under the name of the one before it.
        NomeArq.clear();
        if (item.XML.isEmpty())
            continue;
        const bool emissao = conf.Arquivos().EmissaoPathNFe();
        QDateTime data = QDateTime::currentDateTime();
        // With EmissaoPathNFe on, the first valid date wins: the document's issue date, then the
        // event summary's date, and last the full event's date, which is taken without a check.
        // With it off, the current time picks the folder.
        if (emissao)
            data = item.resDFe.dhEmi.isValid()        ? item.resDFe.dhEmi
                   : item.resEvento.dhEvento.isValid() ? item.resEvento.dhEvento
                                                       : item.procEvento.dhEvento;
        // File names come from the authority's answer: only an access key or an
        // event Id built on one names a file; anything else is skipped and logged.
        QString pasta, motivo;
        bool evento = false;
        switch (item.schema) {
        case TSchemaDFe::schresNFe:
        case TSchemaDFe::schprocNFe:
            // The summary and the full document share the key test and differ only in suffix, so
            // both can sit in one folder without overwriting each other.
            if (ZIDeDFeUtil::FormatoChaveAcesso(item.resDFe.chDFe))
                NomeArq = item.resDFe.chDFe
                          + (item.schema == TSchemaDFe::schresNFe ? QStringLiteral("-resNFe.xml") : QStringLiteral("-nfe.xml"));
            else
                motivo = QStringLiteral("chave \"") + item.resDFe.chDFe.left(60) + QLatin1Char('"');
            if (!NomeArq.isEmpty())
                pasta = conf.Arquivos().ObterPathDownload(item.resDFe.xNome, item.resDFe.CNPJCPF, item.resDFe.IE, data);
            break;
        case TSchemaDFe::schresEvento: {
            evento = true;
            NFeEvento::TInfEvento tipo;
            tipo.tpEvento = item.resEvento.tpEvento;
            const QString codigo = tipo.ObterTpEventoStr();
            // The name is the six-character type code, the key and the sequence padded to at least
            // two digits: sequence 3 ends in "03-resEventoNFe.xml", while 12 stays "12". Both
            // tests must pass, or no name is built.
            if (ZIDeDFeUtil::FormatoChaveAcesso(item.resEvento.chDFe) && codigo.size() == 6)
                NomeArq = codigo + item.resEvento.chDFe
                          + QString::number(item.resEvento.nSeqEvento).rightJustified(2, QLatin1Char('0'))
                          + QStringLiteral("-resEventoNFe.xml");
            else
                motivo = QStringLiteral("chave \"") + item.resEvento.chDFe.left(60) + QLatin1Char('"');
            if (!NomeArq.isEmpty())
                pasta = conf.Arquivos().ObterPathEvento(item.resEvento.tpEvento, item.resDFe.xNome,
                                                        item.resEvento.CNPJCPF, item.resDFe.IE, data);
            break;
        }
        case TSchemaDFe::schprocEventoNFe: {
            evento = true;
            // An empty result means the Id was not accepted as a file name, and the document then
            // goes to the log instead of the disk.
            const QString id = ZIDeDFeUtil::NomeArquivoDeIdEvento(item.procEvento.Id);
            if (!id.isEmpty())
                NomeArq = id + QStringLiteral("-procEventoNFe.xml");
            else
                motivo = QStringLiteral("identificador \"") + item.procEvento.Id.left(60) + QLatin1Char('"');
            if (!NomeArq.isEmpty())
                pasta = conf.Arquivos().ObterPathEvento(item.procEvento.tpEvento, item.resDFe.xNome,
                                                        item.procEvento.CNPJ, item.resDFe.IE, data);
            break;
        }
        default:
            motivo = QStringLiteral("esquema de outro documento");
            break;
        }
        // One refused document does not stop the rest: it is logged with its NSU, its own path is
        // cleared and the loop goes on.
        if (NomeArq.isEmpty()) {
            item.NomeArq.clear();
            bool tratado = false;
            Componente()->RegistrarLog(QStringLiteral("Documento do NSU ") + item.NSU.left(20)
                                           + QStringLiteral(" não foi salvo: ") + motivo,
                                       tratado);
            continue;
        }
        const QString completo = QDir(pasta).filePath(NomeArq);
        // The path is recorded before the save settings are looked at, so an entry in listaArqs
        // does not prove that the file exists.
        listaArqs << completo;
        item.NomeArq = completo;
        // Events need both Salvar and SalvarEvento; other documents need Salvar alone.
        if (conf.Geral().Salvar() && (!evento || conf.Arquivos().SalvarEvento()))
            Componente()->GravarArquivo(NomeArq, item.XML, pasta);
    }
    return true;
}
