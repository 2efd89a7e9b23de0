#pragma once

#include "database/TipoConexao.h" // TTipoConexao and TAcao, shared with the database layer
#include "platform/core/Currency.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class QComboBox;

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
class EQVBase : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The fiscal settings that ConverteCFOPCST follows.
struct TRegraCFOPCST {
    bool automatico = false; // CFOP_CST_Auto
    int crtEmissor = 0;      // CRT_Emissor: 1 and 4 are the simplified regimes
};

QString SeEntao(bool condicao, const QString &a, const QString &b);

// The system's toolbox: dialogs, text cleaners, rounding and formatting,
// division helpers, dates, combo ids and document validation. The routines are
// static and keep no state, so they work before the global object exists.
class TQVBase
{
public:
    using ProgressoBanco = std::function<void(int maximo, int posicao, const QString &texto1,
                                              const QString &texto2)>;
    using Progresso = std::function<void(int maximo, int posicao, const QString &texto)>;

    TQVBase() = default;
    virtual ~TQVBase() = default;

    // Progress sinks; empty when unset. Callers call them only when set.
    ProgressoBanco OnProgressoBanco;
    Progresso OnProgresso;
    int ContadorADM = 0;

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
};
