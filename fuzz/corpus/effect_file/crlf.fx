
// x
program	 glow 
