#pragma once

#include "dfe/ZIDeDFeException.h"
#include "dfe/xml/ZIDeXmlTipos.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TGerador;
class TLeitor;
class TZIDeIntegrador;

// The bridge to the state's "Integrador" program, which watches a folder: a command is
// written as an XML file into the input folder and the answer carrying the same session
// number is awaited in the output folder.

class EIntegradorException : public EZIDeDFeException
{
public:
    using EZIDeDFeException::EZIDeDFeException;
};

class EComandoIntegradorException : public EZIDeDFeException
{
public:
    using EZIDeDFeException::EZIDeDFeException;
};

// Header of an answer file: the session number and the Integrador's own code and text.
class TIntegradorResposta
{
public:
    TIntegradorResposta();
    ~TIntegradorResposta();

    void LerResposta(const QString &resposta);
    void Limpar();

    int Identificador = 0;
    QString Codigo;
    QString Valor;

private:
    std::unique_ptr<TLeitor> m_leitor;
};

// The file exchange of one command.
class TComandoIntegrador
{
public:
    explicit TComandoIntegrador(TZIDeIntegrador *owner);
    ~TComandoIntegrador();
    TComandoIntegrador(const TComandoIntegrador &) = delete;
    TComandoIntegrador &operator=(const TComandoIntegrador &) = delete;

    // Writes the command, waits for the answer of this session (at least 25 seconds,
    // rewriting the command under a new name every 5 seconds while the Integrador has
    // not taken it) and returns its payload, or the whole answer when its code is "EE".
    // Raises EComandoIntegradorException "Sem Resposta do Integrador" on time-out.
    QString EnviaComando(int numeroSessao, const QString &Nome, const QString &Comando, int TimeOutComando = 0);
    // One look into the output folder: the trimmed text of the answer of this session
    // (whose file is then deleted), or an empty text.
    QString AguardaArqResposta(int numeroSessao);
    // The "retorno" or "Resposta" text of an answer; Erro gets its "Erro" group.
    QString PegaResposta(const QString &Resp);
    void Limpar();

    // Kept with a trailing "/".
    QString PastaInput() const { return m_pastaInput; }
    void setPastaInput(const QString &v);
    QString PastaOutput() const { return m_pastaOutput; }
    void setPastaOutput(const QString &v);
    // Empty: no backup.
    QString PastaBackup() const { return m_pastaBackup; }
    void setPastaBackup(const QString &v) { m_pastaBackup = v; }
    int Timeout() const { return m_timeout; }
    void setTimeout(int segundos) { m_timeout = segundos; }
    bool ErroTimeout() const { return m_erroTimeout; }
    QString Erro() const { return m_erro; }
    QString UltimaResposta() const { return m_ultimaResposta; }
    TIntegradorResposta &IntegradorResposta() const { return *m_resposta; }

    // The clock and the pause of the wait; the real ones by default.
    std::function<QDateTime()> Agora;
    std::function<void(int ms)> Dormir;

private:
    QString CriarXml(const QString &base, const QString &comando);
    void Backup(const QString &conteudo, const QString &nome);
    void Log(const QString &linha);
    [[noreturn]] void Falhar(const QString &mensagem);

    TZIDeIntegrador *m_owner;
    std::unique_ptr<TLeitor> m_leitor;
    std::unique_ptr<TIntegradorResposta> m_resposta;
    QString m_pastaInput;
    QString m_pastaOutput;
    QString m_pastaBackup;
    int m_timeout = 30;
    QString m_erro;
    bool m_erroTimeout = false;
    QString m_ultimaResposta;
};

// Writes the opening and closing parts of a command.
class TMetodo
{
public:
    explicit TMetodo(TGerador *gerador) : m_gerador(gerador) {}
    void GerarMetodo(int numeroSessao, const QString &NomeComponente, const QString &NomeMetodo);
    void FinalizarMetodo();

private:
    TGerador *m_gerador;
};

// Writes one "Parametro" of a command.
class TParametro
{
public:
    explicit TParametro(TGerador *gerador) : m_gerador(gerador) {}
    void GerarParametro(const QString &Nome, const QString &Valor, bool ParseTextoXML = true,
                        TTipoValorXml Tipo = TTipoValorXml::tvTexto);

private:
    TGerador *m_gerador;
};

// Receives every log line first; may mark it handled.
using TZIDeIntegradorGravarLog = std::function<void(const QString &linha, bool &tratado)>;
// May replace the session number (0 or less keeps the drawn one).
using TZIDeIntegradorNumeroSessao = std::function<void(int &numeroSessao)>;

// The component: a method name and "name=value" parameters become a command file; the
// answer text comes back whole and split at "|" in Respostas.
class TZIDeIntegrador
{
public:
    TZIDeIntegrador();
    ~TZIDeIntegrador();
    TZIDeIntegrador(const TZIDeIntegrador &) = delete;
    TZIDeIntegrador &operator=(const TZIDeIntegrador &) = delete;

    void Limpar();
    // "H" + name in homologation, the name alone otherwise.
    void DefinirNomeMetodo(const QString &metodo, bool homologacao);
    // Sets a parameter, replacing an existing one of the same name.
    void DefinirParametro(const QString &nome, const QString &valor);
    QString Enviar(bool AdicionarNumeroSessao = true);
    QString GerarArquivo();

    void GravarLog(const QString &linha);

    QString ArqLOG;
    TZIDeIntegradorGravarLog OnGravarLog;
    TZIDeIntegradorNumeroSessao OnGetNumeroSessao;

    QString PastaInput() const { return m_comando->PastaInput(); }
    void setPastaInput(const QString &v) { m_comando->setPastaInput(v); }
    QString PastaOutput() const { return m_comando->PastaOutput(); }
    void setPastaOutput(const QString &v) { m_comando->setPastaOutput(v); }
    QString PastaBackup() const { return m_comando->PastaBackup(); }
    void setPastaBackup(const QString &v) { m_comando->setPastaBackup(v); }
    int Timeout() const { return m_comando->Timeout(); }
    void setTimeout(int segundos) { m_comando->setTimeout(segundos); }
    bool ErroTimeout() const { return m_comando->ErroTimeout(); }
    TComandoIntegrador &ComandoIntegrador() const { return *m_comando; }

    QString NomeMetodo;
    QString NomeComponente;
    int numeroSessao = 0;
    QStringList Parametros;
    QStringList Respostas;

private:
    std::unique_ptr<TGerador> m_gerador;
    std::unique_ptr<TComandoIntegrador> m_comando;
    std::unique_ptr<TParametro> m_parametro;
    std::unique_ptr<TMetodo> m_metodo;
};
