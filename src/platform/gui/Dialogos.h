#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The one way the program talks to the operator in a modal box: warnings,
// questions, input boxes and file pickers. Screens and data classes never open a
// QMessageBox or QFileDialog themselves; they ask this service, which tests replace
// with a scripted answerer.
namespace Dialogos {

enum class Tipo {
    Aviso,        // warning with OK
    Confirmacao,  // question with Yes/No, No the default
    Informacao,   // information with OK
    Erro,         // error with OK (exception handler)
    Escolha,      // pick one of `opcoes`
    Texto,        // free text
    Senha,        // text shown masked
    AbrirArquivo, // file to open (`filtro`, `valor` = start folder)
    SalvarArquivo,// file to save
    Pasta,        // folder
    AbrirArquivos,// several files to open (`valor` of the answer: one name a line)
    // The program's own input boxes (the application installs the real forms
    // with instalarEntradas). The answer's `valor` is the text typed, for
    // EntradaData the date as "yyyy-MM-dd", for EntradaOpcao `indice`.
    EntradaCNPJCPF, // a CNPJ or CPF (empty allowed)
    EntradaOpcao,   // one of `opcoes`, starting at `indice`
    EntradaData,    // a date, starting at `valor`
    EntradaInteiro, // an integer; refused text answers not accepted with `valor` "0"
    EntradaSenha,   // a password, shown masked
    EntradaValor,   // a number with `decimais` decimals
    EntradaTexto,   // free text; empty only when `permiteVazio`
};

// True for the Entrada... kinds.
bool ehEntrada(Tipo tipo);

struct Pedido {
    Tipo tipo = Tipo::Aviso;
    QString titulo;    // window caption
    QString instrucao; // main instruction, above the text
    QString texto;
    QStringList opcoes;
    QString valor;     // initial value
    QString filtro;    // file filter
    QWidget *pai = nullptr;
    int indice = -1;          // initial option (EntradaOpcao)
    int decimais = 0;         // EntradaValor
    bool permiteVazio = false;// EntradaTexto
    int maximo = 0;           // EntradaTexto: at most so many characters (0: no bound)
};

struct Resposta {
    bool aceito = false; // OK / Yes / a file chosen
    QString valor;       // the text, file, folder or chosen option
    int indice = -1;     // the chosen option's index
};

class Servico
{
public:
    virtual ~Servico() = default;
    virtual Resposta responder(const Pedido &pedido) = 0;
};

// Installs a service (tests) or, with nullptr, goes back to the real boxes.
// The caller keeps ownership.
void instalar(Servico *servico);
Servico *atual();
// The real boxes (what answers when nothing is installed).
Servico *padrao();
// The service that shows the Entrada... kinds for the real boxes; the caller keeps
// ownership. Without one they fall back to a plain text box.
void instalarEntradas(Servico *servico);

Resposta perguntar(const Pedido &pedido);

// Shortcuts used all over the program.
void aviso(const QString &texto, QWidget *pai = nullptr);
bool confirma(const QString &texto, QWidget *pai = nullptr);
void informacao(const QString &texto, QWidget *pai = nullptr);
void erro(const QString &texto, QWidget *pai = nullptr);

} // namespace Dialogos
