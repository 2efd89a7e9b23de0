#pragma once

#include <QString>

#include <functional>

class QProgressBar;

// What the web API client needs of the settings. The program fills it from its
// settings object; nothing here has a built-in value.
struct TConfigAPI {
    QString UrlBase;        // "https://host[:port]" of the maker's web API; empty: the client is off
    QString Usuario;        // Basic authentication of the API account
    QString Senha;
    QString CaBundle;       // PEM file of the CAs trusted for the API host; empty: the system's
    QString UrlSite;        // the maker's site, shown in two messages; empty: UrlBase
    QString LocalData;      // the reference-data folder (LOCAL DATA)
    QString CNPJEmissor;    // the issuer's CNPJ as stored
    QString VersaoSistema;  // the running program's version, "yy.mm.dd"
    // The CNPJ/CPF check (empty not allowed). Unset: TQVBase::ValidaCNPJCPF.
    std::function<bool(const QString &)> ValidaCNPJCPF;
};

// Client of the maker's web API: reports the program version, keeps the seven
// reference-data files current by their SHA-1, reports whether documents of a
// model were issued in a month, uploads files and the online backup copy.
// Every request is HTTPS with Basic authentication, on the GUI thread, blocking.
// Failures become warnings through the dialog service and a false result; the
// one error that leaves the object is a local reference file that exists but
// cannot be read for its hash (VerificaArquivo).
// Without a base URL the client is off: every operation does nothing, logs that,
// and gives false.
class TQVAPI
{
public:
    TQVAPI();                               // with ConfigPadrao()
    explicit TQVAPI(TConfigAPI config);

    // The settings used by objects created without any; the program sets them
    // once its settings are loaded.
    static void setConfigPadrao(const TConfigAPI &config);
    static TConfigAPI ConfigPadrao();

    bool Ativo() const { return !m_config.UrlBase.trimmed().isEmpty(); }

    QProgressBar *Barra() const { return m_barra; }
    void setBarra(QProgressBar *barra) { m_barra = barra; }
    QString DestinoRestauraDB() const { return m_destinoRestauraDB; }
    void setDestinoRestauraDB(const QString &v) { m_destinoRestauraDB = v; }
    QString Retorno() const { return m_retorno; }
    void setRetorno(const QString &v) { m_retorno = v; }
    int StatusCode() const { return m_statusCode; }
    void setStatusCode(int v) { m_statusCode = v; }

    void EnviaVersaoSistema();
    // "ibpt.csv", "anp.csv", "cbenef.txt", "cest.csv", "CFOP.txt",
    // "Contabilidade.txt", "NCMs.txt" for 0..6; empty otherwise.
    static QString NomeArquivo(int indice);
    // True when a new copy of the file was downloaded (and matches the server's hash).
    bool VerificaArquivo(int indice);
    bool BaixaArquivo(int indice);
    bool RegistraRelatorioXML(int modelo, const QString &cnpj, bool emitido);
    bool API_UPLOAD(const QString &ARota, const QString &AArquivo);
    void BackupOnline(const QString &cnpj, const QString &arquivo);
    void ProgressoDownload(qint64 total, qint64 recebido);

    // The local copy of a reference file: LocalData + "/" + name.
    QString CaminhoLocal(int indice) const;
    // SHA-1 of a file in 40 lower-case hexadecimal digits; throws std::runtime_error
    // when the file cannot be read.
    static QString Sha1Arquivo(const QString &caminho);

private:
    bool desligado(const char *operacao) const;
    QString url(const QString &caminho) const;
    QString site() const;

    TConfigAPI m_config;
    QProgressBar *m_barra = nullptr;
    QString m_destinoRestauraDB;
    QString m_retorno;
    int m_statusCode = 0;
};
