#pragma once
// An infix arithmetic evaluator over text, for the equations and matchstick kinds.
//
//   GRES_Solver solver("2+3*4");
//   solver.Prepare();
//   float v = solver.Evaluate();          // 14
//   std::optional<float> r = solver.Value();
//
// Numbers: decimal with a full stop, optional exponent ("1.5", "1e3"), read the same in every
// locale; "12i" is the integer 12; "pi", "halfpi", "twopi", "quarterpi" and "e" (any case) are
// constants; "$" (or "$name") is the variable. Operators + - * / ^ % with the usual precedence,
// ^ right-associative, parentheses, unary minus. An empty text is 0.
//
// No value (Value() empty, Evaluate() NaN, never an exception): a word that is not a number, an
// operator of no rule ("=", ","), an operator short of operands, unbalanced parentheses, two
// values with no operator between them, a division or remainder by zero, or a result that is not
// finite.

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace GameScripts {

enum class TokenType { Operator = 0, Parenthesis = 1, Integer = 2, Float = 3, Variable = 4 };

class GRES_Token {
public:
    GRES_Token(std::string token, TokenType type);
    explicit GRES_Token(char c);
    explicit GRES_Token(int i);
    explicit GRES_Token(float f);

    // Integer: its text as a 32-bit integer; Float: tokenF rounded half to even; else 0.
    int TI() const;
    // Integer: its value; Float: tokenF; else NaN.
    float TF() const;
    const std::string& TS() const { return token; }
    bool IsOp() const { return type == TokenType::Operator; }
    bool IsNumber() const { return type == TokenType::Integer || type == TokenType::Float; }
    bool IsEmpty() const { return token.empty(); }
    // + - 1; * / 2; ^ 3; % 4; anything else 99.
    int Precedence() const;
    std::string ToString() const;

    std::string token;
    float tokenF = 0;
    TokenType type = TokenType::Float;
    bool shortPrint = true;
    // The text read as a number (or names one); false for a malformed word.
    bool valid = true;
};

class GRES_Solver {
public:
    GRES_Solver() = default;
    explicit GRES_Solver(std::string expression) : infix(std::move(expression)) {}

    void SetExpression(std::string expression);
    // Tokens, then constants and unary minus, then postfix order.
    void Prepare();
    // Prepares when needed; the value, or NaN when there is none.
    float Evaluate();
    // The same answer, with "no value" as empty.
    std::optional<float> Value();
    float LastEvaluation() const { return lastEvaluation; }
    // Takes effect at the next evaluation.
    void SetVariable(float value) { variable = value; }

    static bool TokenChar(char c);
    static bool OperatorChar(char c);
    static std::string StringifyTokenList(const std::vector<GRES_Token>& list, bool print, bool reverse);

    std::string infix;
    std::vector<GRES_Token> tokens;
    std::optional<std::vector<GRES_Token>> postfix;
    bool debugMode = false;
    bool printPostfix = false;
    float variable = 0;
    bool ready = false;
    float lastEvaluation = std::numeric_limits<float>::quiet_NaN();

private:
    void SeparateTokens();
    void AnalyzeTokens();
    void MakePostfix();
    static GRES_Token MakeToken(const std::string& word);
    // Position just after the ")" matching the "(" at `open`, or the list's length.
    size_t ParenthesisEnd(size_t open) const;
    std::optional<float> Operand(const GRES_Token& t) const;
    std::optional<float> ExecuteOperation(const std::string& op, float a, float b) const;

    // A ")" without its "(" was seen while building the postfix form.
    bool _unbalanced = false;
};

}  // namespace GameScripts
