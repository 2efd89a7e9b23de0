#include "database/QVBackup.h"

#include "platform/os/Processo.h"
#include "platform/sql/FbValidacao.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <mutex>

QString TQVBackup::ProgramaGbak = QStringLiteral("gbak");
QString TQVBackup::ProgramaGfix = QStringLiteral("gfix");

namespace {

// Trims blanks and control characters at both ends.
QString apara(const QString &s)
{
    qsizetype i = 0, f = s.size();
    while (i < f && s.at(i).unicode() <= 32)
        ++i;
    while (f > i && s.at(f - 1).unicode() <= 32)
        --f;
    return s.mid(i, f - i);
}

// Stored paths may still carry the ".\" and "\" of older settings.
QString caminho(const QString &s)
{
    QString c = apara(s);
    if (c.startsWith(QLatin1String(".\\")))
        c = c.mid(2);
    c.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return c;
}

bool arquivoBom(const QString &arquivo)
{
    const QFileInfo fi(arquivo);
    return fi.isFile() && fi.size() > 0;
}

QString textoSaida(const os::ResultadoProcesso &r)
{
    return apara(QString::fromLocal8Bit(r.saida) + QStringLiteral("\n") + QString::fromLocal8Bit(r.erros));
}

} // namespace

TQVBackup::TQVBackup(ContextoBanco &banco, ContextoServicos &servicos, const QDateTime &agora)
    : m_banco(banco), m_servicos(servicos)
{
    m_localBanco = caminho(banco.localBanco());
    const QString pasta = caminho(servicos.localBackup());
    if (!pasta.isEmpty() && !QFileInfo::exists(pasta))
        QDir().mkdir(pasta);
    const QString nome = agora.toString(QStringLiteral("yyyy.MM.dd_HH.mm.ss")) + QStringLiteral(".fbk");
    m_arquivo = pasta.isEmpty() ? nome : QDir(pasta).filePath(nome);
    servicos.setNomeArquivoBackup(nome);
}

QProcessEnvironment TQVBackup::ambiente() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), m_banco.usuarioBanco());
    QString senha;
    try {
        senha = m_banco.senhaBanco();
    } catch (const std::exception &) {
        senha = m_banco.senhaBancoArmazenada();
    }
    if (senha.isEmpty())
        env.remove(QStringLiteral("ISC_PASSWORD"));
    else
        env.insert(QStringLiteral("ISC_PASSWORD"), senha);
    return env;
}

QString TQVBackup::gerenciadorServicos() const
{
    // The server reached as the program's own connection reaches it: its address,
    // and its port when the server listens on another than the engine's usual one.
    QString servidor = m_banco.ipServidorBanco().trimmed();
    const int porta = m_banco.portaBanco();
    if (porta > 0 && porta != PortaPadraoServidor)
        servidor += QLatin1Char('/') + QString::number(porta);
    return servidor + QStringLiteral(":service_mgr");
}

QString TQVBackup::arquivoLog() const
{
    const QString pasta = m_servicos.pastaPrograma();
    return pasta.isEmpty() ? QStringLiteral("log_bkp.txt") : QDir(pasta).filePath(QStringLiteral("log_bkp.txt"));
}

bool TQVBackup::Executa()
{
    const TTipoConexao tipo = m_banco.tipoConexao();
    bool resultado = false;

    if (tipo == tcWindowsLocalEmbarcado || tipo == tcWindowsLocalInstalado) {
        if (os::localizaPrograma(ProgramaGbak).isEmpty()) {
            m_banco.aviso(QStringLiteral("Arquivo %1 não encontrado!").arg(ProgramaGbak));
            return false;
        }
        os::PedidoProcesso p;
        p.programa = ProgramaGbak;
        p.ambiente = ambiente();
        if (m_servicos.geraLogBackup())
            p.saidaEmArquivo = arquivoLog();
        QString destino;
        if (m_modo == mbBackup) {
            p.argumentos = {QStringLiteral("-b"), QStringLiteral("-l"), QStringLiteral("-t"), QStringLiteral("-z"),
                            QStringLiteral("-v"), m_localBanco, m_arquivo};
            destino = m_arquivo;
        } else {
            p.argumentos = {QStringLiteral("-c"), QStringLiteral("-z"), QStringLiteral("-v"), caminho(m_origem),
                            caminho(m_destino)};
            destino = caminho(m_destino);
        }
        os::ResultadoProcesso r;
        try {
            r = os::executa(p);
        } catch (const os::ErroProcesso &e) {
            throw std::runtime_error(e.what());
        }
        resultado = r.ok() && arquivoBom(destino);
        if (!resultado) {
            QString texto = m_modo == mbBackup ? QStringLiteral("Falha ao realizar o backup do banco de dados!")
                                               : QStringLiteral("Falha ao restaurar o banco de dados!");
            const QString saida = textoSaida(r);
            if (!saida.isEmpty())
                texto += QStringLiteral("\r") + saida.right(1000);
            m_banco.aviso(texto);
            return false;
        }
        if (m_modo == mbBackup) {
            ApagaBackupsAntigos();
            if (m_servicos.backupOnLine())
                m_servicos.enviaBackupOnline(m_servicos.cnpjEmissor(), m_arquivo);
        }
        return true;
    }

    if (tipo == tcRedeLocal && m_modo == mbBackup) {
        // Made by the server's service manager: both paths are the server's.
        os::PedidoProcesso p;
        p.programa = ProgramaGbak;
        p.ambiente = ambiente();
        p.argumentos = {QStringLiteral("-b"), QStringLiteral("-v"), QStringLiteral("-se"), gerenciadorServicos(),
                        m_localBanco, m_arquivo};
        const os::ResultadoProcesso r = os::executa(p);
        if (!r.ok()) {
            m_banco.aviso(QStringLiteral("Falha ao realizar o backup do banco de dados!\r") + textoSaida(r).right(1000));
            return false;
        }
        return true;
    }
    return resultado;
}

void TQVBackup::ApagaBackupsAntigos()
{
    const QString pasta = QFileInfo(m_arquivo).path();
    const QDir dir(pasta);
    const QStringList filtro{QStringLiteral("*.fbk")}; // matched without regard to case
    while (true) {
        const QFileInfoList lista =
            dir.entryInfoList(filtro, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        if (lista.size() <= 7)
            return;
        const QFileInfoList vistos = lista.mid(0, 8);
        for (const QFileInfo &fi : vistos) {
            if (fi.size() < 400000) {
                m_banco.aviso(QStringLiteral("Atenção!\rFalha no backup!\rEntre em contato com o suporte imediatamente!"));
                return;
            }
        }
        const QFileInfo *velho = &vistos.first();
        for (const QFileInfo &fi : vistos)
            if (fi.lastModified() < velho->lastModified())
                velho = &fi;
        if (!QFile::remove(velho->absoluteFilePath()))
            return;
    }
}

bool TQVBackup::VerificaIntegridade()
{
    const ResultadoVerificacao r = PreparaVerificacao()();
    if (!r.aviso.isEmpty())
        m_banco.aviso(r.aviso);
    return r.relatou;
}

namespace {

std::function<TFbValidacao::Saida(const TFbValidacao::Acesso &, const std::atomic_bool *)> &validador()
{
    static std::function<TFbValidacao::Saida(const TFbValidacao::Acesso &, const std::atomic_bool *)> f;
    return f;
}

// One online validation of the database, as the operator is to be told of it.
TQVBackup::ResultadoVerificacao verifica(const TFbValidacao::Acesso &acesso, const std::atomic_bool *cancelar)
{
    TQVBackup::ResultadoVerificacao out;
    TFbValidacao::Saida saida;
    try {
        if (validador())
            saida = validador()(acesso, cancelar);
        else
            saida = TFbValidacao(acesso).executa(cancelar);
    } catch (const std::exception &e) {
        // The engine could not read the file as a database, or refused the
        // check: that is reported, never taken for a sound database.
        out.relatou = true;
        out.aviso = QStringLiteral("Não foi possível verificar o banco de dados:\r") + QString::fromUtf8(e.what());
        return out;
    }
    if (saida.cancelada) {
        out.cancelada = true;
        return out;
    }
    const TFbValidacao::Analise a = TFbValidacao::analisa(saida);
    switch (a.estado) {
    case TFbValidacao::Estado::Integro:
        break;
    case TFbValidacao::Estado::Danificado:
        out.relatou = true;
        out.aviso = QStringLiteral("A verificação do banco de dados encontrou problemas:\r")
                    + a.achados.mid(0, 20).join(QLatin1Char('\r'));
        if (a.achados.size() > 20)
            out.aviso += QStringLiteral("\r... e mais %1.").arg(a.achados.size() - 20);
        break;
    case TFbValidacao::Estado::Inconclusivo:
        out.relatou = true;
        out.aviso = QStringLiteral("Não foi possível confirmar que o banco de dados está íntegro:\r")
                    + a.achados.mid(0, 20).join(QLatin1Char('\r'));
        break;
    }
    return out;
}

} // namespace

void TQVBackup::setValidador(
    std::function<TFbValidacao::Saida(const TFbValidacao::Acesso &, const std::atomic_bool *)> f)
{
    validador() = std::move(f);
}

std::function<TQVBackup::ResultadoVerificacao()>
TQVBackup::PreparaVerificacao(std::shared_ptr<const std::atomic_bool> cancelar) const
{
    // Only a database file that is there when the check is prepared is checked
    // (not the one a first start is about to create).
    if (m_localBanco.isEmpty() || !QFileInfo(m_localBanco).isFile())
        return [] { return ResultadoVerificacao(); };
    TFbValidacao::Acesso acesso;
    acesso.host = m_banco.ipServidorBanco().trimmed();
    acesso.porta = m_banco.portaBanco();
    acesso.usuario = m_banco.usuarioBanco();
    try {
        acesso.senha = m_banco.senhaBanco();
    } catch (const std::exception &) {
        acesso.senha = m_banco.senhaBancoArmazenada();
    }
    // The embedded engine takes the file by its full path; a server, by the
    // path as it was set.
    acesso.banco = acesso.host.isEmpty() ? QFileInfo(m_localBanco).absoluteFilePath() : m_localBanco;
    return [acesso, cancelar]() -> ResultadoVerificacao {
        // Never two checks at once: a check asked for while one of the same
        // database runs does not start another, it waits for that one and hands
        // back its outcome; one of another database waits its turn.
        struct EmCurso {
            std::mutex trava;
            std::condition_variable terminou;
            bool rodando = false;
            QString banco;
            quint64 rodadas = 0;
            ResultadoVerificacao ultimo;
        };
        static EmCurso emCurso;
        {
            std::unique_lock<std::mutex> vez(emCurso.trava);
            while (emCurso.rodando) {
                const quint64 rodada = emCurso.rodadas;
                const bool mesmoBanco = emCurso.banco == acesso.banco;
                emCurso.terminou.wait(vez, [&] { return emCurso.rodadas != rodada; });
                // A run stopped before its end tells nothing: this one runs.
                if (mesmoBanco && !emCurso.ultimo.cancelada)
                    return emCurso.ultimo;
            }
            emCurso.rodando = true;
            emCurso.banco = acesso.banco;
        }
        // The outcome is handed to the waiting callers before this one returns it
        // (a copy: the returned value may be moved from on its way out).
        const auto publica = [](EmCurso &e, const ResultadoVerificacao &r) {
            {
                const std::lock_guard<std::mutex> vez(e.trava);
                e.ultimo = r;
                e.rodando = false;
                ++e.rodadas;
            }
            e.terminou.notify_all();
        };
        ResultadoVerificacao out;
        try {
            out = verifica(acesso, cancelar.get());
        } catch (...) {
            ResultadoVerificacao interrompida;
            interrompida.cancelada = true;
            publica(emCurso, interrompida);
            throw;
        }
        publica(emCurso, out);
        return out;
    };
}
