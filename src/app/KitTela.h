#pragma once

#include "app/QVGrade.h"
#include "platform/sql/MemDataset.h"

#include <QDate>
#include <QSize>
#include <QList>
#include <QString>
#include <QTableView>

#include <functional>
#include <utility>

class QAction;
class QComboBox;
class QKeySequence;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLayout;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

// Code lists as the data classes return them, in display order: text and code.
using TListaCodigos = QList<std::pair<QString, int>>;

// What every screen builds: the grid over a dataset, the button, combo boxes
// filled from code lists, the period box and the edit-mode toggle. New screens
// lay these out with Qt layouts; every control gets the object name it is given.
namespace KitTela {

// A read-only grid over an in-memory dataset: whole rows, one at a time, no
// editing, through a dataset model and a column proxy (both children of `dono`).
// With `segueCursor`, the columns' order, widths and hidden ones follow every
// new listing and the current row moves the dataset's cursor.
// Before the dataset is destroyed the opener calls solta().
struct GradeDados {
    QTableView *grade = nullptr;
    TMemDatasetModelo *modelo = nullptr;
    TColunasGrade *colunas = nullptr;

    static GradeDados cria(QWidget *dono, const QString &nome, TMemDataset &dados, bool segueCursor = true);
    void solta() const;
    // After a new listing into `dados`: the grid shows it (`colunas`, when given,
    // lays the columns out again first) and the row whose `campo` is `valor`
    // becomes current in the dataset and the grid, else the first row.
    void mostra(TMemDataset &dados, const QString &campo, const Valor &valor,
                const std::function<void()> &colunas = {}) const;
};

// A push button named `nome` that never becomes the dialog's default button;
// `acao`, when given, runs on each click.
QPushButton *Botao(QWidget *dono, const QString &nome, const QString &texto, std::function<void()> acao = {});

// A label named `nome` showing `texto`.
QLabel *Rotulo(QWidget *dono, const QString &nome, const QString &texto);

// A small tool button named `nome` with the caption `texto` and the hint `dica`.
QToolButton *BotaoRapido(QWidget *dono, const QString &nome, const QString &texto, const QString &dica);

// A small tool button beside a field ("...", "X") named `nome`, with the
// caption `texto` and the hint `dica`; it never takes the focus, so the keyboard
// passes it by.
QToolButton *BotaoSemFoco(QWidget *dono, const QString &nome, const QString &texto, const QString &dica);

// A captioned box: a group captioned `titulo` around `controle` (and `extra`
// beside it, at its natural width), child of `dono`, named `nome` when given. The
// control takes the group's width.
QGroupBox *Moldura(QWidget *dono, const QString &titulo, QWidget *controle, QWidget *extra = nullptr,
                   const QString &nome = QString());

// The characters of the largest amount a money column (NUMERIC(15,4)) holds,
// written with 2 decimals, no thousands separator and a sign: "-99999999999,99".
inline constexpr int MaximoValor = 15;

// A value box named `nome`: at most `maximo` characters through the value key
// filter, right aligned, reformatted with `casas` decimals on leaving.
QLineEdit *CaixaValor(QWidget *dono, const QString &nome, int casas = 2, int maximo = 10);

// A text box named `nome` of at most `maximo` characters (0: no bound).
QLineEdit *CaixaTexto(QWidget *dono, const QString &nome, int maximo = 0);

// A multi-line box that takes at most `maximo` characters (0: no bound), as a
// line edit's maximum length does: what is typed or pasted past the end is
// dropped where it went in. Maximo() gives the bound (0: none).
void LimitaMemo(QPlainTextEdit *memo, int maximo);
int Maximo(const QPlainTextEdit *memo);

// Each box takes no more than its CONFIG setting (the key beside it) stores
// (TQVConfig::TamanhoMaximo); a smaller bound the box already has stays.
void LimitaPelasConfigs(const QList<std::pair<QLineEdit *, const char *>> &caixas);

// Each box (a line edit, an editable list or a multi-line box) takes at most what
// its column of `tabela` stores, in the database's own measure (a box limited to
// less keeps its limit; a column the table lacks leaves the box as it is).
void LimitaPelasColunas(const QString &tabela, const QList<std::pair<QWidget *, const char *>> &caixas);
// The characters the text column `coluna` of `tabela` stores (0: no such text column).
int TamanhoColuna(const QString &tabela, const char *coluna);

// A drop-down list named `nome`, filled from `itens` as PreencheCombo does
// (`indice` likewise); without items it starts empty.
QComboBox *Lista(QWidget *dono, const QString &nome, const TListaCodigos &itens = {}, int indice = -2);

// The room every window of the program opens within: a 1366x768 laptop screen
// less a task bar (40) and the window's frame.
QSize AreaJanela();
// Sizes the window `janela` to `desejado`, bounded by AreaJanela().
void Dimensiona(QWidget *janela, const QSize &desejado);
// A frameless scroll area, child of `dono`, holding the layout `corpo`: for the
// part of a window whose fields may not fit a small screen. Its content follows the
// window's width; what does not fit scrolls.
QScrollArea *Rolagem(QWidget *dono, QLayout *corpo);

// An action named `nome` with the caption `texto`, fired by `tecla` anywhere in
// the window `dono` and by its button; `corpo` runs on each trigger (the caller
// guards it). A disabled action ignores its key.
QAction *Acao(QWidget *dono, const QString &nome, const QString &texto, const QKeySequence &tecla,
              std::function<void()> corpo);
// The button `nome` of an action: its caption, a click triggers it, and it is
// enabled exactly while the action is. It never takes the focus (the focus stays
// in the box being typed in).
QPushButton *BotaoDaAcao(QWidget *dono, const QString &nome, QAction *acao);

// Clears the combo box and adds the items, each code as item data
// (TQVBase::PegaIDCombo reads it). `indice` is the item selected afterwards; -1
// selects none; by default the first, as Qt does. The combo box signals its
// changes as usual (a caller that wants none blocks them around the call).
void PreencheCombo(QComboBox *combo, const TListaCodigos &itens, int indice = -2);

// A period box: a group captioned `titulo` holding the start and end dates,
// named `nomeInicio` and `nomeFim`, both today; laid out with a layout.
struct Periodo {
    QGroupBox *caixa = nullptr;
    QDateEdit *inicio = nullptr;
    QDateEdit *fim = nullptr;

    static Periodo cria(QWidget *dono, const QString &titulo, const QString &nomeInicio, const QString &nomeFim);
    // The end never before the start: an end before it is moved to it.
    QDate Inicio() const;
    QDate Fim() const;
};

// The month box of the list screens: a group captioned "Período" (named
// `nomeCaixa` when given) holding the month picker `nomeData` ("MM/yyyy", from the
// zero date on, so a month without anything pending can still be shown).
struct Mes {
    QGroupBox *caixa = nullptr;
    QDateEdit *data = nullptr;

    static Mes cria(QWidget *dono, const QString &nomeData, const QString &nomeCaixa = QString());
};

// The edit-mode toggle of the edit screens: while editing, the edit controls are
// enabled and the browsing ones (list, search, new, delete) disabled; the other
// way round otherwise.
void ModoEdicao(const QList<QWidget *> &edicao, const QList<QWidget *> &navegacao, bool editando);

} // namespace KitTela

using KitTela::GradeDados;
