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
};

struct Pedido {
    Tipo tipo = Tipo::Aviso;
    QString titulo;    // window caption
    QString instrucao; // main instruction, above the text
    QString texto;
    QStringList opcoes;
    QString valor;     // initial value
    QString filtro;    // file filter
    QWidget *pai = nullptr;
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

Resposta perguntar(const Pedido &pedido);

// Shortcuts used all over the program.
void aviso(const QString &texto, QWidget *pai = nullptr);
bool confirma(const QString &texto, QWidget *pai = nullptr);
void informacao(const QString &texto, QWidget *pai = nullptr);
void erro(const QString &texto, QWidget *pai = nullptr);

} // namespace Dialogos
