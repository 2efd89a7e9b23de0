#pragma once

#include "platform/core/ErroLocalizado.h"
#include "database/TipoConexao.h"
#include "platform/core/Currency.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <source_location>
#include <stdexcept>

class QComboBox;
class QObject;
class QTimer;
class QTranslator;
class QWidget;

// Scale driver models, in the driver's order ("none" first); the setting
// stores the ordinal.
enum class TModeloBalanca {
    Nenhum, Filizola, Toledo, Toledo2090, Toledo2180, Urano, LucasTec, Magna,
    Digitron, Magellan, UranoPOP, Lider, Rinnert, Muller, Saturno, AFTS, Generica,
    Libratek, Micheletti, Alfa, Toledo9091_8530_8540, WeightechWT1000, MarelCG62XL,
    WeightechWT3000_ABS, Toledo2090N, ToledoBCS21, Precision, Digitron_UL,
    LibratekWT3000IR, ToledoTi420, WeightechWT27R_ETH, Capital, Marte, LenkeLK2500,
    WeighTRUTest, UranoUDC, Siciliano,
};

// The error the toolbox raises for refused arguments (message shown as is).
class EQVBase : public ErroLocalizado
{
public:
    using ErroLocalizado::ErroLocalizado;
};

// The fiscal settings that ConverteCFOPCST follows.
struct TRegraCFOPCST {
    bool automatico = false; // CFOP_CST_Auto
    int crtEmissor = 0;      // CRT_Emissor: 1 and 4 are the simplified regimes
};

// Whether the company's tax regime (CRT: 1 Simples Nacional, 2 Simples with
// excess revenue, 3 normal, 4 MEI) declares ICMS by CSOSN: 1 and 4; the
// others by CST.
inline bool RegimeSimples(int crt) { return crt == 1 || crt == 4; }

QString SeEntao(bool condicao, const QString &a, const QString &b);

// The toolbox's general error (the message is shown as is).
class EQVErro : public ErroLocalizado
{
public:
    using ErroLocalizado::ErroLocalizado;
};

// Company data returned by the public CNPJ look-up.
struct TDadosEmpresa {
    QString Nome;
    QString Fantasia;
    int CEP = 0;
    QString UF;
    QString Municipio;
    QString Logradouro;
    QString Numero;
    QString Bairro;
    QString Complemento;
    QString Telefone;
    QString Telefone2;
    QString Email;
    QDateTime Abertura;
    int Codigo = 0;
};

// Where the system's network probes and look-ups go.
struct TConfigSistema {
    QString HostInternet;     // "host:port" probed by TemInternet; empty: no internet
    int TempoInternetMs = 3000;
    QString UrlConsultaCNPJ;  // base address of the public CNPJ look-up service
    QString UrlReceita = QStringLiteral("https://solucoes.receita.fazenda.gov.br");
    QString CaBundle;         // PEM of trusted CAs for the look-up; empty: the system's
};

// The system's toolbox: dialogs, text cleaners, rounding and formatting,
// division helpers, dates, combo ids and document validation. The routines are
// static and keep no state, so they work before the global object exists.
class TQVBase
{
public:
    using ProgressoBanco = std::function<void(int maximo, int posicao, const QString &texto1,
                                              const QString &texto2)>;
    using Progresso = std::function<void(int maximo, int posicao, const QString &texto)>;

    // The program's helper object: writes the missing support files into the
    // current folder, loads the toolkit's Portuguese messages and creates the
    // administrator countdown timer. Without `arquivosSuporte` only the timer.
    explicit TQVBase(bool arquivosSuporte = true);
    virtual ~TQVBase();
    TQVBase(const TQVBase &) = delete;
    TQVBase &operator=(const TQVBase &) = delete;

    // Progress sinks; empty when unset. Callers call them only when set.
    ProgressoBanco OnProgressoBanco;
    Progresso OnProgresso;
    int ContadorADM = 0;
    QTimer *TimerADM() const { return m_timerADM.get(); }
    // Called when the countdown ends administrator mode (the settings object
    // sets its ADM off there).
    std::function<void()> OnFimADM;

    // Support files: the files written at start when missing, in order.
    static QStringList ArquivosSuporte();
    // Writes the resource belonging to the file name (its name without the
    // extension) to the path; warns when there is no such resource.
    static void SalvaRecurso(const QString &caminho);
    // Background picture of the base form, read from memory.
    static QByteArray RecursoFundo();

    // Administrator countdown: on arms 180 seconds, off stops at once.
    void ArmaADM(bool ligado);
    void TimerADMTimer();

    // File and folder dialogs (filter: "description|pattern|..." pairs).
    static bool SelecionaPasta(const QString &titulo, QString &pasta);
    static bool AbreArquivo(const QString &titulo, const QString &filtro, QString &arquivo);
    static bool AbreArquivos(const QString &titulo, const QString &filtro, QStringList &arquivos);
    static bool SalvaArquivo(const QString &titulo, const QString &filtro, QString &arquivo);
    static QString FiltroQt(const QString &filtro);

    // Files and folders.
    static QString PastaSistema();
    static QString VersaoSistema();
    static void ListaArquivos(const QString &pastas, QStringList &lista);
    static void ApagaPasta(const QString &pasta);
    static QString Sha1Arquivo(const QString &arquivo);
    static QString ExtraiSha1(const QString &arquivo);

    // Processes: an operator's command line through the shell. True when it
    // ended with exit code 0 (without waiting: false). Raises when it cannot start.
    static bool ExecutaComando(const QString &comando, bool mostra, bool espera);
    // Starts a new instance of the program, detached; the caller then ends this one.
    static bool Reinicia();

    // Network.
    static void setConfigSistema(const TConfigSistema &config);
    static TConfigSistema ConfigSistema();
    static bool TemInternet();
    static void AbreURL(const QString &endereco);
    // Asks the public CNPJ service; true when the answer filled the record. A
    // failure is told to the operator here (the revenue's page is opened) and
    // the answer is false: the caller keeps what the operator typed.
    static bool ConsultaCNPJ(const QString &cnpj, TDadosEmpresa &dados);

    // Exception log: appends the three-line entry to Log_Erros.txt in the
    // current folder, shows the error and disconnects the database object.
    // An error that carries a sentence for the operator (a failed send) shows that sentence;
    // its technical text goes to the log.
    static void TrataExcecao(const QObject *sender, const std::exception &e);
    static void TrataExcecao(const QString &classe, const QString &mensagem, const QString &local,
                             const QString &textoOperador = QString());
    // What a screen shows of a caught error: its sentence for the operator when it carries
    // one (the technical text is then appended to Log_Erros.txt, under `contexto`), else
    // its own text.
    static QString TextoDoErro(const std::exception &e, const QString &contexto);
    static void GravaLogErro(const QString &classe, const QString &mensagem, const QString &local,
                             const QDateTime &quando = QDateTime::currentDateTime());

    // Dialogs ("Atenção" caption; "Aviso!" / "Confirmação!" instruction).
    static void Aviso(const QString &texto);
    static bool Confirma(const QString &texto);

    // Text.
    static QString LimpaTexto(const QString &texto, bool maiusculas);
    static QString TiraAcentos(const QString &texto, bool maiusculas);
    static QString SoNumeros(const QString &texto, bool permiteVazio);
    static int SoNumerosInt(const QString &texto);
    static QString PreencheEsquerda(const QString &texto, const QString &preenchimento, int tamanho);
    static bool TextoVazio(const QString &texto);
    static int TamanhoUTF8(const QString &texto);
    static QString CopiaUTF8(const QString &texto, int inicio, int quantidade);
    static QString MaiusculaUTF8(const QString &texto);
    static QString AparaUTF8(const QString &texto);
    static QString RemoveFinalUTF8(const QString &texto, int quantidade);

    // Key filters: a dropped key comes back as QChar(0).
    static QChar FiltraTeclaNumero(QChar tecla);
    static QChar FiltraTeclaValor(QChar tecla);
    static QChar FiltraTeclaDocumento(QChar tecla);

    // Numbers. Decimals 0..10; more raise EQVBase with the refusal message.
    // Arredonda on double divides by the inexact 10^-n and rounds ties to even;
    // a value whose scaled form leaves the 64-bit range throws std::overflow_error.
    static double Arredonda(int decimais, double valor);
    static Currency Arredonda(int decimais, Currency valor);
    // pt_BR text (decimal comma, thousands dots) whatever the machine's locale.
    static QString FormataValor(double valor, int decimais, bool milhar);
    static QString FormataValor(Currency valor, int decimais, bool milhar);
    static QString FormataValorTexto(const QString &texto, int decimais, bool milhar);
    static double Divide(double dividendo, double divisor, int decimais);
    static Currency Divide(Currency dividendo, Currency divisor, int decimais);
    static double DivideParcelas(double total, double parcelas, int decimais, double &resto);
    static Currency DivideParcelas(Currency total, Currency parcelas, int decimais, Currency &resto);

    // Dates.
    static QDateTime PrimeiroDiaMes(const QDateTime &data);
    static QDateTime UltimoDiaMes(const QDateTime &data);
    static QDateTime PrimeiroDiaMes(const QDate &data) { return PrimeiroDiaMes(QDateTime(data, QTime(0, 0))); }
    static QDateTime UltimoDiaMes(const QDate &data) { return UltimoDiaMes(QDateTime(data, QTime(0, 0))); }
    static int Mes(const QDate &data) { return data.month(); }
    static int Ano(const QDate &data) { return data.year(); }
    static int Mes(const QDateTime &data) { return data.date().month(); }
    static int Ano(const QDateTime &data) { return data.date().year(); }

    // Combo boxes: each item carries its record id as item data.
    static int PegaIDCombo(const QComboBox *combo);
    static void SelecionaIDCombo(QComboBox *combo, int id);

    // Conversions and clipboard.
    static int BoolParaInt(bool valor);
    static QString BoolParaTexto(bool valor);
    static bool TextoParaBool(const QString &texto);
    static int TipoConexaoParaInt(TTipoConexao tipo);
    static TTipoConexao IntParaTipoConexao(int valor);
    static QString LeClipboard();
    static void CopiaClipboard(const QString &texto);

    // Documents: formatting.
    static QString LimpaDocumento(const QString &texto);
    static QString FormataCNPJCPF(const QString &texto);
    static QString FormataCEP(qint64 cep);
    // A count with its words in the singular for 1 and the plural otherwise:
    // "1 registro encontrado", "3 registros encontrados".
    static QString Contagem(qint64 n, const QString &singular, const QString &plural);
    static QString FormataTelefone(const QString &texto);

    // Documents: checks (the flag lets an empty input pass).
    static bool ValidaCNPJCPF(const QString &texto, bool permiteVazio);
    static bool ValidaIE(const QString &ie, const QString &uf, bool permiteVazio);
    static bool ValidaEmail(const QString &texto, bool permiteVazio);
    static bool ValidaEAN13(const QString &texto);
    static bool ValidaChaveAcesso(const QString &texto, bool permiteVazio);

    // Fiscal helpers. The combo's items carry the indicator codes 1, 2 and 9.
    static void SelecionaIndIEDest(QComboBox *combo, const QString &cnpj, const QString &cpf,
                                   const QString &ie, const QString &uf);
    // Reads CFOP_CST_Auto and CRT_Emissor through the installed source.
    static void ConverteCFOPCST(int cfop, int cst, int idDest, int tpNF, int modelo,
                                int &cfopSaida, int &cstSaida);
    static void ConverteCFOPCST(int cfop, int cst, int idDest, int tpNF, int modelo,
                                int &cfopSaida, int &cstSaida, const TRegraCFOPCST &regra);
    // The settings object installs where the two fiscal settings come from;
    // without it the switch is off.
    static void setFonteRegraCFOPCST(std::function<TRegraCFOPCST()> fonte);

    // Scale models.
    static const QStringList &NomesModelosBalanca();
    static void CarregaModelosBalanca(QComboBox *combo);
    static TModeloBalanca ModeloBalancaPorIndice(int indice);

private:
    std::unique_ptr<QTimer> m_timerADM;
    std::unique_ptr<QTranslator> m_tradutor;
};

// The program's one helper object, created first by the main window.
extern TQVBase *Base;
