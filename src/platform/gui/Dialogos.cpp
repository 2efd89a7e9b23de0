/*
 * Routes each modal question of the program to one answerer, and supplies the default one, built
 * on Qt's message, input and file boxes. A shortcut such as confirma builds a Pedido and sends it
 * through perguntar to atual(): the installed service, or g_padrao when there is none. The default
 * service hands the Entrada... kinds to g_entradas if that is set; otherwise p.tipo picks the box
 * and the result fills a Resposta. Both service pointers are process-wide and unlocked, and an
 * installed service has to outlive its use or be replaced first.
 */
#include "platform/gui/Dialogos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// The real boxes. Without a QApplication (a command-line run) the texts go to the
// standard error and questions are answered No.
Dialogos::Servico *g_entradas = nullptr;

// The boxes' buttons read in Portuguese whether or not the toolkit's translation
// is installed.
void portugues(QMessageBox &box)
{
    // "&" marks the letter that works as keyboard shortcut. "Não" is not plain ASCII, hence the
    // conversion from UTF-8 below.
    const std::pair<QMessageBox::StandardButton, const char *> textos[] = {
        {QMessageBox::Ok, "OK"}, {QMessageBox::Yes, "&Sim"}, {QMessageBox::No, "&Não"}};
    // button() gives null for a button the box does not have, so one table serves both the OK
    // boxes and the Yes/No ones.
    for (const auto &[botao, texto] : textos)
        if (QAbstractButton *b = box.button(botao))
            b->setText(QString::fromUtf8(texto));
}

class ServicoPadrao : public Dialogos::Servico
{
public:
    // Message and input boxes set `aceito` and return inside their case. The file pickers only
    // fill `valor` and break, leaving the common ending to decide.
    Dialogos::Resposta responder(const Dialogos::Pedido &p) override
    {
        using Dialogos::Tipo;
        Dialogos::Resposta r;
        // Comes before the QApplication check, so an installed input service is asked in a
        // command-line run too.
        if (Dialogos::ehEntrada(p.tipo) && g_entradas)
            return g_entradas->responder(p);
        // The cast gives null when there is no application object and also when it is not a
        // QApplication; widgets cannot be created in either case. The untouched `r` (not accepted,
        // index -1) is the "No".
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
            qWarning("%s: %s", qPrintable(p.instrucao), qPrintable(p.texto));
            return r;
        }
        switch (p.tipo) {
        case Tipo::Aviso:
        case Tipo::Informacao:
        case Tipo::Erro: {
            QMessageBox box(p.tipo == Tipo::Informacao ? QMessageBox::Information
                            : p.tipo == Tipo::Erro     ? QMessageBox::Critical
                                                       : QMessageBox::Warning,
                            p.titulo, p.texto, QMessageBox::Ok, p.pai);
            // With an instruction, that becomes the main text and `texto` moves to the smaller
            // line below it. Without one, `texto` stays the main text given to the constructor.
            if (!p.instrucao.isEmpty()) {
                box.setText(p.instrucao);
                box.setInformativeText(p.texto);
            }
            portugues(box);
            box.exec();
            // The result of exec() is not looked at: closing the box counts the same as OK.
            r.aceito = true;
            return r;
        }
        case Tipo::Confirmacao: {
            QMessageBox box(QMessageBox::Question, p.titulo, p.texto,
                            QMessageBox::Yes | QMessageBox::No, p.pai);
            if (!p.instrucao.isEmpty()) {
                box.setText(p.instrucao);
                box.setInformativeText(p.texto);
            }
            box.setDefaultButton(QMessageBox::No);
            portugues(box);
            // Only a click on Yes accepts; closing the box by other means gives false.
            r.aceito = box.exec() == QMessageBox::Yes;
            return r;
        }
        case Tipo::Escolha: {
            bool ok = false;
            // indexOf gives -1 when `valor` is not among the options, and qMax turns that into 0,
            // so the list opens on its first entry.
            const QString v = QInputDialog::getItem(p.pai, p.titulo, p.texto, p.opcoes,
                                                    qMax(0, p.opcoes.indexOf(p.valor)), false, &ok);
            r.aceito = ok;
            r.valor = v;
            // The index is found again by text, so of two equal options the first one's index is
            // returned. After Cancel it is -1, whatever text came back.
            r.indice = ok ? int(p.opcoes.indexOf(v)) : -1;
            return r;
        }
        case Tipo::Texto:
        case Tipo::Senha: {
            bool ok = false;
            r.valor = QInputDialog::getText(p.pai, p.titulo, p.texto,
                                            p.tipo == Tipo::Senha ? QLineEdit::Password : QLineEdit::Normal,
                                            p.valor, &ok);
            // Acceptance follows the button and not the text: OK on an empty field is accepted
            // with an empty `valor`.
            r.aceito = ok;
            return r;
        }
        case Tipo::AbrirArquivo:
            r.valor = QFileDialog::getOpenFileName(p.pai, p.titulo, p.valor, p.filtro);
            break;
        case Tipo::SalvarArquivo:
            r.valor = QFileDialog::getSaveFileName(p.pai, p.titulo, p.valor, p.filtro);
            break;
        case Tipo::Pasta:
            r.valor = QFileDialog::getExistingDirectory(p.pai, p.titulo, p.valor);
            break;
        case Tipo::AbrirArquivos:
            // Cancel gives an empty list, which joins to an empty string and so reads as not
            // accepted below.
            r.valor = QFileDialog::getOpenFileNames(p.pai, p.titulo, p.valor, p.filtro).join(QLatin1Char('\n'));
            break;
        case Tipo::EntradaOpcao: {
            bool ok = false;
            const QString v = QInputDialog::getItem(p.pai, p.titulo, p.texto, p.opcoes, qMax(0, p.indice),
                                                    false, &ok);
            r.aceito = ok;
            r.valor = v;
            r.indice = ok ? int(p.opcoes.indexOf(v)) : -1;
            return r;
        }
        // The plain box returns the text as typed; `decimais`, `permiteVazio` and `maximo` play no
        // part here.
        case Tipo::EntradaCNPJCPF:
        case Tipo::EntradaData:
        case Tipo::EntradaInteiro:
        case Tipo::EntradaSenha:
        case Tipo::EntradaValor:
        case Tipo::EntradaTexto: {
            bool ok = false;
            r.valor = QInputDialog::getText(p.pai, p.titulo, p.texto,
                                            p.tipo == Tipo::EntradaSenha ? QLineEdit::Password : QLineEdit::Normal,
                                            p.valor, &ok);
            r.aceito = ok;
            return r;
        }
        }
        // Reached by the file and folder pickers alone, which return an empty name when cancelled.
        r.aceito = !r.valor.isEmpty();
        return r;
    }
};

ServicoPadrao g_padrao;
Dialogos::Servico *g_servico = nullptr;

Dialogos::Pedido caixa(Dialogos::Tipo tipo, const QString &instrucao, const QString &texto, QWidget *pai)
{
    Dialogos::Pedido p;
    p.tipo = tipo;
    p.titulo = QStringLiteral("Atenção");
    p.instrucao = instrucao;
    p.texto = texto;
    p.pai = pai;
    return p;
}

} // namespace

namespace Dialogos {

void instalar(Servico *servico)
{
    g_servico = servico;
}

// Not null in any case, so perguntar can call through it directly.
Servico *atual()
{
    return g_servico ? g_servico : &g_padrao;
}

Servico *padrao()
{
    return &g_padrao;
}

// Consulted by the default service only; a service put in place with instalar sees the Entrada...
// kinds itself.
void instalarEntradas(Servico *servico)
{
    g_entradas = servico;
}

// A new input kind has to be listed here as well as in the switch of responder; the default branch
// would otherwise keep it from reaching g_entradas.
bool ehEntrada(Tipo tipo)
{
    switch (tipo) {
    case Tipo::EntradaCNPJCPF:
    case Tipo::EntradaOpcao:
    case Tipo::EntradaData:
    case Tipo::EntradaInteiro:
    case Tipo::EntradaSenha:
    case Tipo::EntradaValor:
    case Tipo::EntradaTexto:
        return true;
    default:
        return false;
    }
}

Resposta perguntar(const Pedido &pedido)
{
    return atual()->responder(pedido);
}

void aviso(const QString &texto, QWidget *pai)
{
    perguntar(caixa(Tipo::Aviso, QStringLiteral("Aviso!"), texto, pai));
}

// False covers No, a closed box and, with the default service, a run without a QApplication.
bool confirma(const QString &texto, QWidget *pai)
{
    return perguntar(caixa(Tipo::Confirmacao, QStringLiteral("Confirmação!"), texto, pai)).aceito;
}

void informacao(const QString &texto, QWidget *pai)
{
    perguntar(caixa(Tipo::Informacao, QStringLiteral("Informação!"), texto, pai));
}

void erro(const QString &texto, QWidget *pai)
{
    perguntar(caixa(Tipo::Erro, QStringLiteral("Erro!"), texto, pai));
}

} // namespace Dialogos
