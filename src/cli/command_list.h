// Every command of tevora-cli in the order its help lists them, one line each: the Name of
// void add<Name>Command(CommandRegistry&), defined in src/cli/<name>_command.cpp.
TEVORA_COMMAND(Import)
TEVORA_COMMAND(Export)
TEVORA_COMMAND(Next)
TEVORA_COMMAND(Predict)
TEVORA_COMMAND(Sheet)
TEVORA_COMMAND(Stats)
TEVORA_COMMAND(Analyze)
TEVORA_COMMAND(Backtest)
TEVORA_COMMAND(Tickets)
TEVORA_COMMAND(Balance)
TEVORA_COMMAND(Check)
