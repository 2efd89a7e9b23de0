/*
 * Builds one e-mail from the properties set on a TQVMail and sends it over SMTP. Enviar picks the
 * subject and body by mail kind, checks the required properties, splits the attachment entries,
 * and passes message and account to net::SmtpCliente. Missing properties give a warning and false;
 * later failures throw. The default CA bundle and the progress hook are shared by the whole
 * program, while the account belongs to each object and survives Limpar.
 */
#include "app/QVMail.h"

#include "platform/crypt/QVCrypt.h"
#include "platform/gui/Dialogos.h"
#include "platform/net/SmtpCliente.h"

#include <QFileInfo>

#include <stdexcept>

namespace {

// A function-local static is built on first use, so the setter works even when called during the
// start-up of other static objects. ganchoProgresso relies on the same rule.
QString &caBundlePadrao()
{
    static QString ca;
    return ca;
}

TQVMail::Progresso &ganchoProgresso()
{
    static TQVMail::Progresso gancho;
    return gancho;
}

// Clears the mail whichever way Enviar leaves once the sending started.
class LimpaAoSair
{
public:
    explicit LimpaAoSair(TQVMail &mail) : m_mail(mail) {}
    ~LimpaAoSair() { m_mail.Limpar(); }
    // A copy would run Limpar a second time from its own destructor, so copying is ruled out.
    LimpaAoSair(const LimpaAoSair &) = delete;
    LimpaAoSair &operator=(const LimpaAoSair &) = delete;

private:
    TQVMail &m_mail;
};

} // namespace

TQVMail::TQVMail()
    : TQVMail(ContaPadrao())
{
}

TQVMail::TQVMail(TContaEmail conta)
    : m_conta(std::move(conta))
{
}

TContaEmail TQVMail::ContaPadrao()
{
    TContaEmail c;
    c.Email = QVCrypt::Email();
    c.Email_User = QVCrypt::Email_User();
    c.Email_Password = QVCrypt::Email_Password();
    c.Email_Host = QVCrypt::Email_Host();
    c.Email_Port = QVCrypt::Email_Port();
    // The bundle path is copied into the account, so setCaBundlePadrao affects only accounts made
    // after it; a TQVMail that already exists keeps its old path.
    c.CaBundle = caBundlePadrao();
    return c;
}

void TQVMail::setCaBundlePadrao(const QString &caBundle)
{
    caBundlePadrao() = caBundle;
}

void TQVMail::setOnProgresso(Progresso gancho)
{
    ganchoProgresso() = std::move(gancho);
}

QString TQVMail::Assunto(TTipoEmail tipo, const QString &razao)
{
    switch (tipo) {
    case tpNF: return QStringLiteral("Nota fiscal da empresa ") + razao;
    case tpCTE: return QStringLiteral("CTE da empresa ") + razao;
    case tpMDF: return QStringLiteral("MDF da empresa ") + razao;
    case tpXML_NFe: return QStringLiteral("NFes da empresa ") + razao;
    case tpXML_NFC: return QStringLiteral("NFCs da empresa ") + razao;
    case tpXML_CTE: return QStringLiteral("CTEs da empresa ") + razao;
    case tpCartaCorrecao: return QStringLiteral("Carta de correção da empresa ") + razao;
    case tpXML_CTEOS: return QStringLiteral("CTEOSs da empresa ") + razao;
    case tpCTEOS: return QStringLiteral("CTEOS da empresa ") + razao;
    case tpOutros: break;
    }
    return QString();
}

QString TQVMail::Corpo(TTipoEmail tipo)
{
    switch (tipo) {
    case tpNF: return QStringLiteral("Segue em anexo a nota fiscal emitida.");
    case tpCTE: return QStringLiteral("Segue em anexo o CTE emitido.");
    case tpMDF: return QStringLiteral("Segue em anexo a MDF emitida.");
    case tpXML_NFe: return QStringLiteral("Segue em anexo os XMLs das NFes modelo 55 apurados no período.");
    case tpXML_NFC: return QStringLiteral("Segue em anexo os XMLs das NFCs modelo 65 apurados no período.");
    case tpXML_CTE: return QStringLiteral("Segue em anexo os XMLs das CTEs modelo 57 apurados no período.");
    case tpCartaCorrecao: return QStringLiteral("Segue em anexo a carta de correção emitida.");
    // Both CTEOS kinds share this body, although Assunto gives them different subjects.
    case tpXML_CTEOS:
    case tpCTEOS: return QStringLiteral("Segue em anexo o CTEOS emitido.");
    case tpOutros: break;
    }
    return QString();
}

void TQVMail::Limpar()
{
    m_emailEmissor.clear();
    m_mensagem.clear();
    m_razao.clear();
    m_titulo.clear();
    // A new object starts as tpNF but a cleared one becomes tpOutros, so on reuse the kind must be
    // set again; otherwise Enviar asks for Titulo and Mensagem.
    m_tipo = tpOutros;
    m_destinatarios.clear();
    m_anexos.clear();
}

bool TQVMail::Enviar()
{
    QString assunto;
    QString corpo;
    if (m_tipo == tpOutros) {
        // Titulo and Mensagem return trimmed text, so spaces alone count as missing.
        if (Titulo().isEmpty()) {
            Dialogos::aviso(QStringLiteral("Escolha outro tipo de email ou informe o Título!"));
            return false;
        }
        if (Mensagem().isEmpty()) {
            Dialogos::aviso(QStringLiteral("Escolha outro tipo de email ou informe a mensagem!"));
            return false;
        }
        assunto = Titulo();
        corpo = Mensagem();
    } else {
        assunto = Assunto(m_tipo, m_razao);
        corpo = Corpo(m_tipo);
    }
    if (m_razao.isEmpty()) {
        Dialogos::aviso(QStringLiteral("Preencha a propriedade RazaoEmissor!"));
        return false;
    }
    if (m_emailEmissor.isEmpty()) {
        Dialogos::aviso(QStringLiteral("Preencha a propriedade EmailEmissor!"));
        return false;
    }
    if (m_destinatarios.isEmpty()) {
        Dialogos::aviso(QStringLiteral("Preencha ao menos uma propriedade AddDestinatarios!"));
        return false;
    }

    // Placed after the property checks, so a warning leaves the object intact for correction, and
    // before the attachments, so an exception from there on also clears it.
    LimpaAoSair limpa(*this);

    net::MensagemEmail msg;
    msg.assunto = assunto;
    msg.texto = corpo + QStringLiteral("\n") + QStringLiteral("Esse email foi gerado pelo sistema, ")
                + QStringLiteral("favor não responder ou enviar algo por ele.");
    msg.prioridadeAlta = true;
    msg.remetente = m_conta.Email;
    msg.nomeRemetente = m_razao;
    // Replies go to the issuer's address, while the mail itself is sent from the account's
    // address.
    msg.responderPara = m_emailEmissor;
    msg.destinatarios = m_destinatarios;

    // Each entry is "path|name"; without "|" the path is empty and the whole
    // entry is the name, so it fails as a missing file.
    for (const QString &entrada : std::as_const(m_anexos)) {
        // Splits at the first "|": "/tmp/a.pdf|Nota.pdf" gives path "/tmp/a.pdf" and name
        // "Nota.pdf", and a further "|" would stay in the name.
        const qsizetype barra = entrada.indexOf(QLatin1Char('|'));
        net::AnexoEmail anexo;
        anexo.caminho = barra < 0 ? QString() : entrada.left(barra);
        anexo.nome = barra < 0 ? entrada : entrada.mid(barra + 1);
        // A directory fails here too. This throw lies outside the try block below, so the progress
        // hook is not called for it.
        if (!QFileInfo(anexo.caminho).isFile())
            throw std::runtime_error(
                QStringLiteral("Arquivo anexo não encontrado: \"%1\"").arg(anexo.caminho).toStdString());
        msg.anexos.append(anexo);
    }

    net::ContaSmtp conta;
    conta.servidor = m_conta.Email_Host;
    bool portaOk = false;
    conta.porta = m_conta.Email_Port.trimmed().toInt(&portaOk);
    conta.usuario = m_conta.Email_User;
    conta.senha = m_conta.Email_Password;
    conta.caBundle = m_conta.CaBundle;

    try {
        // A bad port is raised here and not where it was read, so that it starts inside the try
        // block, as errors from the send do.
        if (!portaOk)
            throw net::ErroEmail(QStringLiteral("Porta do servidor de e-mail inválida: \"%1\"").arg(m_conta.Email_Port));
        net::SmtpCliente(conta).enviar(msg);
    } catch (const std::exception &e) {
        // The hook is empty until the program sets one, and calling an empty std::function would
        // throw in place of the real error.
        if (ganchoProgresso())
            ganchoProgresso()(0, 0, QStringLiteral("Erro ao Enviar email!"));
        // Keeps only the message, so callers handle a failed send as the same std::runtime_error
        // that a missing attachment gives.
        throw std::runtime_error(e.what());
    }
    return true;
}
